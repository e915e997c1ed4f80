// All range forms, and where a range ends.
#[corresponds(x)] #[a = ..] fn full() {}
#[corresponds(x)] #[a = (a.., ..b, a..b, ..=b, a..=b)] fn forms() {}
#[corresponds(x)] #[a = x = a + 1..b * 2] fn operands_bind_tighter() {}
#[corresponds(x)] #[a = a || b..c && d] fn lazy_booleans_inside() {}
#[corresponds(x)] #[a = [..; 2]] fn full_in_array() {}
#[corresponds(x)] #[a = f(.., a..)] fn open_in_arguments() {}
// The end of a range is found as a jump's value is (see control.rs).
#[corresponds(x)] #[a = (a..!b, a..-b, a..*b, a..<T>::C, a..&&b, a..::c)] fn ends_after_prefix_tokens() {}
