// Outer attributes that fail to read; each item is expanded on its own.
#[corresponds(x)] #[123] fn a() {}
#[corresponds(x)] #[] fn b() {}
#[corresponds(x)] #[p::] fn c() {}
#[corresponds(x)] #[::] fn d() {}
#[corresponds(x)] #[p:: = 1] fn e() {}
#[corresponds(x)] #[fn] fn f() {}
#[corresponds(x)] #[p = #[q]] fn g() {}
#[corresponds(x)] #[p =] fn h() {}
#[corresponds(x)] #[inline always] fn i() {}
#[corresponds(x)] #[p(1) q] fn j() {}
#[corresponds(x)] # fn l() {}
#[corresponds(x)] #[inline always] #[123] fn m() {}
