// Items that are no function with a body, and names that are no identifier.
#[corresponds(x)] async const fn a() {}
#[corresponds(x)] unsafe const fn b() {}
#[corresponds(x)] extern "C" unsafe fn c() {}
#[corresponds(x)] default fn d() {}
#[corresponds(x)] safe fn e() {}
#[corresponds(x)] unsafe extern "C" {}
#[corresponds(x)] const X: u32 = 1;
#[corresponds(x)] struct S;
#[corresponds(x)] fn type() {}
#[corresponds(x)] fn 1() {}
#[corresponds(x)] fn () {}
#[corresponds(x)] fn r#fn;
#[corresponds(x)] fn f();
#[corresponds(x)] fn h(x: u8, self) {}
#[corresponds(x)] fn i(self, mut self) {}
#[corresponds(x)] fn j(&self: &Self) {}
#[corresponds(x)] fn g() -> u8