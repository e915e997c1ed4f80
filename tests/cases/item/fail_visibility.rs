// Visibilities that fail, or that leave the parentheses to the signature.
#[corresponds(x)] pub(in) fn a() {}
#[corresponds(x)] pub(in m x) fn b() {}
#[corresponds(x)] pub(in m::) fn c() {}
#[corresponds(x)] pub(in type) fn d() {}
#[corresponds(x)] pub(crate::m) fn e() {}
#[corresponds(x)] pub(crate x) fn f() {}
#[corresponds(x)] pub() fn g() {}
#[corresponds(x)] crate fn h() {}
#[corresponds(x)] pub pub fn i() {}
