// Every type form, written back token for token.
#[corresponds(x)] fn a(x: (), y: (u8,), z: (u8, u16), w: (u8, u16,), v: (u8), u: ((u8)), t: ((),)) {}
#[corresponds(x)] fn b(x: [u8; 4], y: [[u8; 2]; 3], z: &[u8], w: &mut [u8], v: [u8]) {}
#[corresponds(x)] fn c(x: &'a mut T, y: &&T, z: &'static str, w: & &mut u8) {}
#[corresponds(x)] fn d(x: *const T, y: *mut *const u8, z: Vec<_>, w: _) -> ! {}
#[corresponds(x)] fn e(x: fn(), y: fn(u8) -> u8, z: unsafe extern "C" fn(*const u8, ...) -> i32) {}
#[corresponds(x)] fn f(x: extern fn(), y: for<'a> fn(&'a u8) -> &'a u8, z: fn(x: u8, _: u16), w: fn(#[a] x: u8, #[b] ...)) {}
#[corresponds(x)] fn g(x: unsafe fn() -> fn() -> u8, y: extern "system" fn(u8,), z: for<'a, 'b: 'a> unsafe fn(&'a &'b u8)) {}
#[corresponds(x)] fn h(x: impl ?Sized + Copy, y: impl for<'a> Fn(&'a u8), z: impl (Copy) + Send, w: impl Copy + 'a +) {}
#[corresponds(x)] fn i(x: dyn 'a + Send, y: &(dyn A + Send), z: Box<dyn (Copy) + (?Sized)>, w: &dyn for<'a> Fn(&'a u8)) {}
#[corresponds(x)] fn j(x: Box<Trait + Send>, y: Box<'a + Trait>, z: Box<(Trait) + Send>, w: Box<for<'a> Trait<'a> + 'a>) {}
#[corresponds(x)] fn k(x: m!(), y: m![u8 u16], z: a::m!{ ... }, w: Vec<m!(x)>) {}
#[corresponds(x)] fn l() -> impl Iterator<Item = u8> + Send + 'static {}
#[corresponds(x)] fn m() -> impl Sized + use<'a, T, Self> {}
#[corresponds(x)] fn n() -> impl use<> + Sized {}
#[corresponds(x)] fn o(x: (dyn Send), y: (?Sized), z: (for<'a> Fn(&'a u8)), w: &(impl Copy)) {}
#[corresponds(x)] fn p(x: impl Fn() -> u8 + Send, y: &'a (dyn Fn() -> u8 + 'a)) {}
// A braced macro call as the return type, before the body or a where clause; `!` alone is the never type.
#[corresponds(x)] fn ret_braced() -> ret!{} { 0 }
#[corresponds(x)] fn ret_braced_where() -> a::ret! {} where u8: Copy { 0 }
#[corresponds(x)] fn ret_braced_reference() -> &'static ret!{} { &0 }
#[corresponds(x)] fn ret_never() -> ! { loop {} }
