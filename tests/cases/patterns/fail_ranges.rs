// Ranges without an upper bound, in slices, and directly after `&` or `box`.
#[corresponds(x)] fn closed(0..=: u8) {}
#[corresponds(x)] fn obsolete(0...: u8) {}
#[corresponds(x)] fn at_end((0..=): u8) {}
#[corresponds(x)] fn to_nothing((..=): u8) {}
#[corresponds(x)] fn path_closed(A..= | B: u8) {}
#[corresponds(x)] fn in_slice([0..]: [u8; 1]) {}
#[corresponds(x)] fn in_slice_later([a, A.., b]: [u8; 3]) {}
#[corresponds(x)] fn in_slice_spaced([0 . . ]: [u8; 1]) {}
#[corresponds(x)] fn in_slice_before_error([0.., @]: [u8; 2]) {}
#[corresponds(x)] fn reference(&0..=5: &u8) {}
#[corresponds(x)] fn reference_from(&0..: &u8) {}
#[corresponds(x)] fn reference_to(&..=5: &u8) {}
#[corresponds(x)] fn reference_mut(&mut A..B: &mut u8) {}
#[corresponds(x)] fn boxed(box 0..=5: Box<u8>) {}
#[corresponds(x)] fn closed_before_in(v: Vec<u8>) { for 0..= in v {} }
#[corresponds(x)] fn keyword_after_open(v: Vec<u8>) { for 0.. while v {} }
