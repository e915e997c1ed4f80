// A macro's `!` must be followed by a delimited group; `try` alone is no
// identifier.
#[corresponds(x)] #[a = m! x] fn no_delimiter() {}
#[corresponds(x)] #[a = m!] fn nothing_after_bang() {}
#[corresponds(x)] #[a = try] fn try_alone() {}
#[corresponds(x)] #[a = try + 1] fn try_as_operand() {}
#[corresponds(x)] #[a = a::try!(x)] fn try_in_longer_path() {}
