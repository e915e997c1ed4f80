// Literal, identifier, wildcard, rest, reference, box and macro patterns in
// parameters, where rustc hands any pattern to the macro.
#[corresponds(x)] fn literals(1: u8, 1.5: f32, b'a': u8, 'c': char, "s": &str, b"s": &[u8], r#"s"#: &str, c"s": &CStr, true: bool, false: bool) {}
#[corresponds(x)] fn negative(-1: i8, - 2: i8, -1.5: f32, -0x10: i32, -1_000i64: i64) {}
#[corresponds(x)] fn bindings(x: u8, mut y: u8, ref z: u8, ref mut w: u8, r#type: u8, union: u8, r#true: u8) {}
#[corresponds(x)] fn subpatterns(x @ 1: u8, ref mut y @ Some(_): Option<u8>, z @ (a, b): (u8, u8), n @ 1..=5: u8) {}
#[corresponds(x)] fn wildcard_and_rest(_: u8, ..: u8) {}
#[corresponds(x)] fn references(&x: &u8, &&y: &&u8, & &z: &&u8, &mut w: &mut u8, &&mut v: &&mut u8, &(a, b): &(u8, u8), &_: &u8, &..: &u8) {}
#[corresponds(x)] fn boxes(box x: Box<u8>, box (a, box b): Box<(u8, Box<u8>)>, box (0..=9): Box<u8>) {}
#[corresponds(x)] fn macros(m!(): u8, m![a b]: u8, m! { , }: u8, a::m!(x): u8, ::a::m!(): u8) {}
