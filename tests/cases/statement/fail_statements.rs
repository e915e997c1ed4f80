// An inner attribute after a statement reads as an outer one and fails at its `!`.
#[corresponds(x)] fn a() { let x = 1; #![allow(unused)] }
#[corresponds(x)] fn b() { ; #![allow(unused)] }
#[corresponds(x)] fn c() { #[a] #![b] let x = 1; }
#[corresponds(x)] fn d() { m!{} #![b] }
// A `let` ends with `;`, also as the last statement.
#[corresponds(x)] fn e() { let x = 1 }
#[corresponds(x)] fn f() { let x }
#[corresponds(x)] fn g() { let x, y; }
// Outer attributes with no statement after them.
#[corresponds(x)] fn j() { #[a] }
#[corresponds(x)] fn k() { let x = 1; #[a] #[b] }
// A statement that needs `;` followed by another token.
#[corresponds(x)] fn l() { a, b }
#[corresponds(x)] fn m() { m!{} , }
#[corresponds(x)] fn m2() { try!{} , }
#[corresponds(x)] fn m3() { m!(x) , }
#[corresponds(x)] fn m4() { m![x] , }
#[corresponds(x)] fn m5() { m!{x}.f() , }
#[corresponds(x)] fn n() { f(), }
// Failures inside a statement are its own.
#[corresponds(x)] fn o() { #[p::] let x = 1; }
#[corresponds(x)] fn p() { #[inline always] let x = 1; }
#[corresponds(x)] fn q() { #[inline always] let x = 1 }
