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
// rustc drops a `:` after a receiver by reference only where no type
// follows it; after a receiver by value the type is required.
#[corresponds(x)] fn k(&self: u8, x: u8) {}
#[corresponds(x)] fn l(&self: :) {}
#[corresponds(x)] fn m(&self:;) {}
#[corresponds(x)] fn n(self:) {}
#[corresponds(x)] fn o(mut self:) {}
#[corresponds(x)] fn p(&&self:) {}
#[corresponds(x)] fn g() -> u8