// Struct, tuple struct, tuple, slice, path, parenthesised and or-patterns.
#[corresponds(x)] fn structs(S { a, b: 0, ref c, mut d, ref mut e, .. }: S, S {}: S, S { .. }: S, S { a, }: S) {}
#[corresponds(x)] fn struct_fields(S { 0: a, 1: _, 0x2: c }: S, m::S { a: (x, y), b: [z, ..] }: m::S, Self { a }: Self, S { box a, b: box c }: S) {}
#[corresponds(x)] fn struct_attributes(S { #[cfg(x)] a, #[allow(unused)] b: _, }: S) {}
#[corresponds(x)] fn struct_alternatives(S { a: A | B, b: | C | D }: S) {}
#[corresponds(x)] fn tuple_structs(Some(x): Option<u8>, S(a, .., b): S, S(): S, Self(x): Self, crate::m::S(x,): S, super::S(..): S) {}
#[corresponds(x)] fn tuples((a, b): (u8, u8), (a,): (u8,), (): (), (..): (u8, u8), (a, .., b): (u8, u8, u8), (a, b,): (u8, u8)) {}
#[corresponds(x)] fn slices([a, b @ .., c]: [u8; 3], []: [u8; 0], [x, ..]: [u8; 2], [.., y]: [u8; 2], [a, b,]: [u8; 2]) {}
#[corresponds(x)] fn paths(None: Option<u8>, ::std::option::Option::None: Option<u8>, (self::X, self): (u8, u8), super::X: u8, crate::X: u8, Self: Self, m::r#type::X: u8) {}
#[corresponds(x)] fn groups((x): u8, ((x)): u8, (A | B): E, (| A | B): E, (A | B | C,): (E,), [A | B]: [E; 1]) {}
#[corresponds(x)] fn nested(Some(S { a: [(x, ref y), ..], b: &(Ok(z) | Err(z)) }): T) {}
