// edition: 2015
// A parameter that is no type still needs its `:` and type.
#[corresponds(x)] fn f(mut x) {}
#[corresponds(x)] fn f(&self, x u8) {}
#[corresponds(x)] fn f(u8 u8) {}
#[corresponds(x)] fn f(ref x) {}
