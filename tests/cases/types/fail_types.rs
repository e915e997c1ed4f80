// A type that cannot begin, and the failures inside types.
#[corresponds(x)] fn a() -> {}
#[corresponds(x)] fn b(x: 1) {}
#[corresponds(x)] fn c(x: ) {}
#[corresponds(x)] fn d(x: impl 'a + 'b) {}
#[corresponds(x)] fn e(x: impl) {}
#[corresponds(x)] fn f(x: dyn 'a) {}
#[corresponds(x)] fn g(x: &dyn 'a + Send) {}
#[corresponds(x)] fn h(x: 'a + 'b) {}
#[corresponds(x)] fn i(x: impl use<'a>) {}
#[corresponds(x)] fn j(x: *u8) {}
#[corresponds(x)] fn k(x: [u8 u16]) {}
#[corresponds(x)] fn l(x: Vec<u8 u16>) {}
#[corresponds(x)] fn m(x: Vec<u8) {}
#[corresponds(x)] fn n(x: <T as Tr>) {}
#[corresponds(x)] fn o(x: <T as <U>::V>::W) {}
#[corresponds(x)] fn p(x: m!) {}
#[corresponds(x)] fn q(x: m! x) {}
#[corresponds(x)] fn r(x: for<'a> dyn Fn()) {}
#[corresponds(x)] fn s(x: for<T> fn()) {}
#[corresponds(x)] fn t(x: extern "C" unsafe fn()) {}
#[corresponds(x)] fn u(x: impl use<1>) {}
#[corresponds(x)] fn v(x: impl ?) {}
#[corresponds(x)] fn w(x: &'a mut mut T) {}
#[corresponds(x)] fn x(x: Iterator<Item = >) {}
#[corresponds(x)] fn y(x: Fn(u8 u16)) {}
#[corresponds(x)] fn z(x: &impl A + B) {}
#[corresponds(x)] fn aa(x: super::) {}
#[corresponds(x)] fn ab(x: Vec<u8>::) {}
#[corresponds(x)] fn ac(x: impl Copy + 1) {}
#[corresponds(x)] fn ad(x: fn(u8) -> impl) {}
#[corresponds(x)] fn ae(x: T::type) {}
#[corresponds(x)] fn af(x: impl (&u8)) {}
#[corresponds(x)] fn ag(x: (&u8) + Send) {}
// `!=` is one token, which a never type does not begin.
#[corresponds(x)] fn r() { let f: fn() -> != g; }
