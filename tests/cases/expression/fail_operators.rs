// Comparisons and ranges need parentheses to chain; an operator needs its
// right operand.
#[corresponds(x)] #[a = a == b == c] fn chained_equality() {}
#[corresponds(x)] #[a = a < b > c] fn chained_less() {}
#[corresponds(x)] #[a = a..b..c] fn chained_range() {}
#[corresponds(x)] #[a = a +] fn no_right_operand() {}
#[corresponds(x)] #[a = a + ; b] fn semicolon_operand() {}
#[corresponds(x)] #[a = a => b] fn fat_arrow() {}
#[corresponds(x)] #[a = a -> b] fn thin_arrow() {}
#[corresponds(x)] #[a = a...b] fn three_dots() {}
#[corresponds(x)] #[a = ...b] fn three_dots_prefix() {}
#[corresponds(x)] #[a = a ..=] fn inclusive_without_end() {}
#[corresponds(x)] #[a = ..=] fn inclusive_alone() {}
#[corresponds(x)] #[a = a::] fn path_ends_with_colons() {}
#[corresponds(x)] #[a = let x = 1] fn let_outside_condition() {}
#[corresponds(x)] #[a = -] fn minus_alone() {}
#[corresponds(x)] #[a = &mut] fn borrow_alone() {}
#[corresponds(x)] #[a = @] fn no_expression() {}
#[corresponds(x)] #[a = a b] fn two_operands() {}
// An operator is one whole token: `<-` is none, and `-=` or `!=` begin no operand.
#[corresponds(x)] #[a = a <- 1] fn left_arrow() {}
#[corresponds(x)] #[a = a <-1] fn left_arrow_before_literal() {}
#[corresponds(x)] #[a = -= 1] fn compound_minus_as_operand() {}
#[corresponds(x)] #[a = x == != 1] fn not_equal_as_operand() {}
