// Labels without loop or block, struct literals in conditions, arms
// without commas, blocks missing.
#[corresponds(x)] #[a = 'a: 1] fn label_before_literal() {}
#[corresponds(x)] #[a = 'a: if x {}] fn label_before_if() {}
#[corresponds(x)] #[a = 'a loop {}] fn label_without_colon() {}
#[corresponds(x)] #[a = if S { a: 1 } {}] fn struct_in_if_condition() {}
#[corresponds(x)] #[a = while S { a: 1 } {}] fn struct_in_while_condition() {}
#[corresponds(x)] #[a = match S { a: 1 } {}] fn struct_as_scrutinee() {}
#[corresponds(x)] #[a = match x { 1 => a 2 => b }] fn arm_without_comma() {}
#[corresponds(x)] #[a = match x { 1 => {} - 1 }] fn block_arm_then_operator() {}
#[corresponds(x)] #[a = match x { 1 a }] fn arm_without_arrow() {}
#[corresponds(x)] #[a = if a { 1 } else 2] fn else_without_block() {}
#[corresponds(x)] #[a = if a 1] fn if_without_block() {}
#[corresponds(x)] #[a = unsafe 1] fn unsafe_without_block() {}
#[corresponds(x)] #[a = const 1] fn const_without_block() {}
#[corresponds(x)] #[a = loop] fn loop_without_block() {}
#[corresponds(x)] #[a = while {}] fn while_without_condition() {}
#[corresponds(x)] #[a = match x] fn match_without_arms() {}
#[corresponds(x)] #[a = if let x == 1 {}] fn let_with_double_equals() {}
#[corresponds(x)] #[a = match S { a } { _ => 1 }] fn struct_braces_are_the_arms() {}
// `<` and `<<` after a jump begin its value, a qualified path, and `&&` of
// `&&=` begins it too; `!==` is `!=` and `=`.
#[corresponds(x)] #[a = return < ()] fn return_before_less() {}
#[corresponds(x)] #[a = return << ()] fn return_before_shift() {}
#[corresponds(x)] #[a = return &&= 1] fn return_before_and_assign() {}
#[corresponds(x)] #[a = return !== x] fn return_before_not_double_equals() {}
