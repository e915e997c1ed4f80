// `for` needs `in`, its iterator no struct literal; a guard its condition.
#[corresponds(x)] #[a = for x v {}] fn for_without_in() {}
#[corresponds(x)] #[a = for x in S { a: 1 } {}] fn struct_as_iterator() {}
#[corresponds(x)] #[a = match x { A if => 1 }] fn guard_without_condition() {}
