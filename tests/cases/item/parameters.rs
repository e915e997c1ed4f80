// Receivers in every form, unnamed and variadic parameters, and a path
// pattern that begins with `self::`.
#[corresponds(x)] fn a(self) {}
#[corresponds(x)] fn b(mut self, x: u8) {}
#[corresponds(x)] fn c(&self, x: u8,) {}
#[corresponds(x)] fn d(&mut self) {}
#[corresponds(x)] fn e(&'a self) {}
#[corresponds(x)] fn f(&'a mut self) {}
#[corresponds(x)] fn g(self: Box<Self>) {}
#[corresponds(x)] fn h(mut self: Box<Self>) {}
#[corresponds(x)] fn i(#[attr] self, #[attr] x: u8) {}
#[corresponds(x)] fn j(Vec<u8>, x: u8) {}
#[corresponds(x)] fn k(x: u8, ...) {}
#[corresponds(x)] fn l(...) {}
#[corresponds(x)] fn m(args: ...) {}
#[corresponds(x)] fn n(self, ...,) {}
#[corresponds(x)] fn o(self::X: u8) {}
// A `:` after a receiver by reference with no type after it is dropped,
// as rustc drops it.
#[corresponds(x)] fn p(&self:) {}
#[corresponds(x)] fn q(&mut self: , x: u8) {}
#[corresponds(x)] fn r(&'a self:,) {}
#[corresponds(x)] fn s(&'a mut self :) {}
