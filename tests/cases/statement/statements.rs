// Statements of a body come back in order, each `;` as written.
#[corresponds(x)] fn empty() {}
#[corresponds(x)] fn only_semicolons() { ;; ; }
#[corresponds(x)] fn inner_attributes() { #![allow(unused)] #![cfg_attr(all(), deny(warnings))] ; let x = 1; }
#[corresponds(x)] fn inner_attribute_alone() { #![allow(unused)] }
#[corresponds(x)] fn lets() { let x; let x: u8; let x = 1; let x: u8 = 1; let (a, b): (u8, u8) = (1, 2); }
#[corresponds(x)] fn let_else() { let Some(y) = z else { return; }; let Ok(v) = r else { panic!() }; }
#[corresponds(x)] fn attributed() { #[allow(unused)] let x = 1; #[cfg(all())] #[rustfmt::skip] m!(y); #[a] m!{} }
// Macro invocations: braces need no `;`, the last statement may lack it.
#[corresponds(x)] fn macros() { m!(x); m![y]; m!{z} n!{} m!{z}; ::a::b!(c); self::m!{} crate::m!() }
#[corresponds(x)] fn macro_last_bracket() { super::m![1, 2] }
#[corresponds(x)] fn macro_arguments_verbatim() { m!(a   ,b;; #![x] fn { } ); m!{ let = ; } }
#[corresponds(x)] fn macro_raw_path() { r#m!(x); a::r#b!{} }
// A macro call that a `.`, `?` or operator follows begins an expression.
#[corresponds(x)] fn macro_expressions() { m!(x).len(); m!{x}.len(); m!{x}? ; m![x] + 1; m!{x} .. }
// `try!` as edition-2015 code calls it.
#[corresponds(x)] fn old_try() { try!(f()); try!{g()} try![h()] }
// Statements after block-like ones, and the end of a block without `;`.
#[corresponds(x)] fn expressions() { f(1); g(2) }
