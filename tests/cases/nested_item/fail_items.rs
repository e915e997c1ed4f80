// Items inside a body that are not well formed; each fails at its first
// token that does not fit.
#[corresponds(x)] fn f() { pub }
#[corresponds(x)] fn f() { pub let x = 1; }
#[corresponds(x)] fn f() { pub m!(); }
#[corresponds(x)] fn f() { struct }
#[corresponds(x)] fn f() { struct type; }
#[corresponds(x)] fn f() { struct S }
#[corresponds(x)] fn f() { struct S x }
#[corresponds(x)] fn f() { struct S where T: Copy [u8]; }
#[corresponds(x)] fn f() { struct S(u8) }
#[corresponds(x)] fn f() { struct S(u8) {} }
#[corresponds(x)] fn f() { struct S { a } }
#[corresponds(x)] fn f() { struct S { a: u8 b: u8 } }
#[corresponds(x)] fn f() { struct S(u8 u8); }
#[corresponds(x)] fn f() { struct S { pub(in m x) a: u8 } }
#[corresponds(x)] fn f() { enum E; }
#[corresponds(x)] fn f() { enum E { A B } }
#[corresponds(x)] fn f() { enum E { A = } }
#[corresponds(x)] fn f() { union U(u8); }
#[corresponds(x)] fn f() { const X; }
#[corresponds(x)] fn f() { const X: u8 = 1 }
#[corresponds(x)] fn f() { const type: u8 = 1; }
#[corresponds(x)] fn f() { static mut: u8 = 1; }
#[corresponds(x)] fn f() { type T = u8 }
#[corresponds(x)] fn f() { trait T; }
#[corresponds(x)] fn f() { trait T { struct S; } }
#[corresponds(x)] fn f() { trait T { #[a] } }
#[corresponds(x)] fn f() { trait T { const X: u8 5 } }
#[corresponds(x)] fn f() { trait T { fn f() } }
#[corresponds(x)] fn f() { trait T { fn f(); #![a] } }
#[corresponds(x)] fn f() { impl S; }
#[corresponds(x)] fn f() { impl !Send S {} }
#[corresponds(x)] fn f() { impl S { default struct S; } }
#[corresponds(x)] fn f() { mod m }
#[corresponds(x)] fn f() { mod m { let x = 1; } }
#[corresponds(x)] fn f() { mod m { m!() } }
#[corresponds(x)] fn f() { mod m { m! x } }
#[corresponds(x)] fn f() { mod m { pub m!{} } }
#[corresponds(x)] fn f() { mod m { ; } }
#[corresponds(x)] fn f() { extern 5 }
#[corresponds(x)] fn f() { async const fn g() {} }
#[corresponds(x)] fn f() { extern crate; }
#[corresponds(x)] fn f() { extern crate a as; }
#[corresponds(x)] fn f() { extern "C" { const X: u8; } }
#[corresponds(x)] fn f() { extern "C" { struct S; } }
#[corresponds(x)] fn f() { extern "C" { fn g() -> u8 } }
#[corresponds(x)] fn f() { use; }
#[corresponds(x)] fn f() { use a }
#[corresponds(x)] fn f() { use a::; }
#[corresponds(x)] fn f() { use a::{b c}; }
#[corresponds(x)] fn f() { use a as 5; }
#[corresponds(x)] fn f() { use a::b as c::d; }
#[corresponds(x)] fn f() { macro_rules! m; }
#[corresponds(x)] fn f() { macro_rules! m () }
#[corresponds(x)] fn f() { macro_rules! fn {} }
