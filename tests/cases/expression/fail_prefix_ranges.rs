// After prefix operators as anywhere, `..=` needs its end and `...` is no
// range.
#[corresponds(x)] fn f() { let r = &..=; }
#[corresponds(x)] fn f() { let r = &...5; }
#[corresponds(x)] fn f() { let r = -..=; }
