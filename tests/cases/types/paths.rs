// Paths in types: segments, generic arguments of every kind, qualified
// paths and the parenthesised sugar of the Fn traits.
#[corresponds(x)] fn a(x: std::collections::HashMap<K, V>, y: ::std::vec::Vec<u8>, z: Vec::<u8>) {}
#[corresponds(x)] fn b(x: crate::S, y: self::S, z: super::S, w: Self::Item) {}
#[corresponds(x)] fn c(x: Ref<'a, 'static, '_>, y: Vec<Vec<Vec<u8>>>) {}
#[corresponds(x)] fn d(x: Array<3>, y: Array<-1>, z: Array<{ N }>, w: Flag<true>, v: Array<'a, N>) {}
#[corresponds(x)] fn e(x: impl Iterator<Item = u8>, y: impl Iterator<Item: Copy + 'static,>) {}
#[corresponds(x)] fn f(x: impl Lend<Item<'a> = &'a u8>, y: impl Lend<Item<'a>: Copy>, z: impl Konst<N = 3>) {}
#[corresponds(x)] fn g(x: <T as Iterator>::Item, y: <T>::Assoc, z: <<T as A>::B as C>::D, w: <Vec<u8> as ::m::T<u8>>::X<u8>) {}
#[corresponds(x)] fn h(x: Box<dyn Fn(u8, u16) -> u32 + Send>, y: &dyn Fn(), z: &dyn FnMut(u8,)) {}
#[corresponds(x)] fn i(x: &dyn FnOnce() -> (), y: impl Fn(A)::Output, z: impl Fn::(u8) -> u8) {}
#[corresponds(x)] fn j(x: impl Fn() -> u8::Out) -> impl Fn(u8) -> Box<dyn Fn(u8) -> u8> {}
