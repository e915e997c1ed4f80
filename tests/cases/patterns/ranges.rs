// Range patterns in all forms; the obsolete `...` comes back as `..=`.
#[corresponds(x)] fn closed(0..=9: u8, 'a'..='z': char, -5..=-1: i8, A..=B: u8, m::A..=m::B: u8, i32::MIN..=0: i32) {}
#[corresponds(x)] fn half_open(0..9: u8, 0..: u8, ..9: u8, ..=9: u8, ..-1: i8, ..=i8::MAX: i8, X..: u8) {}
#[corresponds(x)] fn obsolete(0...9: u8, -9...-1: i8, A...B: u8, (0...9,): (u8,)) {}
// After `&` and `box` the `...` stays: `&0..=9` would be ambiguous.
#[corresponds(x)] fn obsolete_after_reference(&0...9: &u8, &&A...B: &&u8, &mut -1...1: &mut i8, box 0...9: Box<u8>, &(0...9): &u8, &x @ 0...9: &u8) {}
#[corresponds(x)] fn bounds(0..=self::MAX: u8, 0..=Self::MAX: u8, 0..=super::MAX: u8, 0..=crate::MAX: u8, 0..=::m::MAX: u8) {}
#[corresponds(x)] fn before_or((0.. | 5..=6): u8, (..=1 | 3..): u8) {}
// Inside a slice only `a..` must be parenthesised.
#[corresponds(x)] fn in_slices([(0..), (..=5), x @ 0.., 0..=5, 0..5, 0...5, ..=5, ..5, ..]: [u8; 9]) {}
#[corresponds(x)] fn after_reference(&(0..=5): &u8, &(..5): &u8, &mut (0..): &mut u8) {}
// A range without an upper bound ends before a word that cannot begin one.
#[corresponds(x)] fn before_in(v: Vec<u8>, w: Vec<i8>, c: Vec<char>) { for 0.. in v {} for x @ 0.. in w {} for -128.. in w {} for '\0'.. in c {} for (0..) in v {} for X.. in v {} }
#[corresponds(x)] fn before_keywords(x: u8) { match x { 0.. if true => {} A.. => {} _ => {} } let 0.. = x else { return }; }
