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
// A receiver by reference takes no type: the list wants a `,` at the `:`,
// whatever type follows; a receiver out of place is reported first.
#[corresponds(x)] fn j(&self: &Self) {}
#[corresponds(x)] fn k(&self: u8, x: u8) {}
#[corresponds(x)] fn j2(&mut self: Self) {}
#[corresponds(x)] fn j3(&'a self: &'a Self) {}
#[corresponds(x)] fn j4(&'a mut self: Box<Self>) {}
#[corresponds(x)] fn j5(&self: 'a + Send) {}
#[corresponds(x)] fn j6(&self: ::std::rc::Rc<Self>) {}
#[corresponds(x)] fn j7(&self: <Self as T>::X) {}
#[corresponds(x)] fn j8(&self: _) {}
#[corresponds(x)] fn j9(#[a] &self : impl T) {}
#[corresponds(x)] fn j10(x: u8, &self: Self) {}
#[corresponds(x)] fn j11(self, &mut self: Self) {}
// rustc drops a `:` after a receiver by reference only where no type
// follows it; after a receiver by value the type is required.
#[corresponds(x)] fn l(&self: :) {}
#[corresponds(x)] fn m(&self:;) {}
#[corresponds(x)] fn n(self:) {}
#[corresponds(x)] fn o(mut self:) {}
#[corresponds(x)] fn p(&&self:) {}
#[corresponds(x)] fn g() -> u8