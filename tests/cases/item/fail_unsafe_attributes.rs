// Unsafe attributes that fail to read: inside the parentheses as a plain
// attribute does, with the parentheses as the scope.
#[corresponds(x)] #[unsafe()] fn a() {}
#[corresponds(x)] #[unsafe(123)] fn b() {}
#[corresponds(x)] #[unsafe(p::)] fn c() {}
#[corresponds(x)] #[unsafe(p =)] fn d() {}
#[corresponds(x)] #[unsafe(p = #[q])] fn e() {}
#[corresponds(x)] #[unsafe(no_mangle always)] fn f() {}
#[corresponds(x)] #[unsafe(no_mangle) always] fn g() {}
#[corresponds(x)] #[unsafe(p(1) q) r] fn h() {}
#[corresponds(x)] #[unsafe(fn)] fn i() {}
// Without its parentheses.
#[corresponds(x)] #[unsafe] fn j() {}
#[corresponds(x)] #[unsafe no_mangle] fn k() {}
#[corresponds(x)] #[unsafe[no_mangle]] fn l() {}
#[corresponds(x)] #[unsafe = 1] fn m() {}
// A leftover is reported only once the rest reads cleanly.
#[corresponds(x)] #[unsafe(no_mangle always)] #[unsafe()] fn n() {}
