// Nothing that can begin a pattern, and the choices inside ranges.
#[corresponds(x)] fn empty(,) {}
#[corresponds(x)] fn at(@: u8) {}
#[corresponds(x)] fn keyword(type: u8) {}
#[corresponds(x)] fn bar(| a: u8) {}
#[corresponds(x)] fn in_tuple((a, #): u8) {}
#[corresponds(x)] fn at_end((a, |): u8) {}
#[corresponds(x)] fn three_dots((...): u8) {}
#[corresponds(x)] fn subpattern(x @: u8) {}
#[corresponds(x)] fn after_reference(&: u8) {}
#[corresponds(x)] fn negative(-x: u8) {}
#[corresponds(x)] fn negative_string(-"s": u8) {}
#[corresponds(x)] fn bound(0..=@: u8) {}
#[corresponds(x)] fn bound_wildcard(0.._: u8) {}
#[corresponds(x)] fn inline_const(const { 1 }: u8) {}
#[corresponds(x)] fn inline_const_bound(0..=const { 1 }: u8) {}
