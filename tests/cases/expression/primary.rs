// Literals, paths, groups, arrays, tuples and struct literals.
#[corresponds(x)] #[a = ("s", b'c', 1u8, 2.5, true, false, _, r"raw", c"c")] fn literals() {}
#[corresponds(x)] #[a = (self, Self, self::a, super::b, crate::c, ::std::d, Self::E)] fn paths() {}
#[corresponds(x)] #[a = (Vec::<u8>::new(), <T>::f(), <T as Tr>::g, iter::<u8>)] fn generic_paths() {}
#[corresponds(x)] #[a = (r#type, r#match.r#fn)] fn raw_identifiers() {}
#[corresponds(x)] #[a = ((), (a), (a,), (a, b), (a, b,), ((a)))] fn tuples() {}
#[corresponds(x)] #[a = ([], [a], [a,], [a, b], [a, b,], [0; 4], [[0; 2]; n + 1])] fn arrays() {}
#[corresponds(x)] #[a = (S {}, S { a }, S { a, b: 1, }, S { 0: a, 1: b })] fn structs() {}
#[corresponds(x)] #[a = (S { ..base }, S { a, ..base }, S { a, .. }, S { .. })] fn struct_bases() {}
#[corresponds(x)] #[a = (m::S { #[cfg(x)] a: 1 }, Self { a }, <T>::S { a })] fn struct_paths() {}
#[corresponds(x)] #[a = [#[cfg(x)] 1, #[cfg(y)] -2]] fn attributes_on_elements() {}
#[corresponds(x)] #[a = f(S { a: if b { 1 } else { 2 } })] fn struct_in_arguments() {}
