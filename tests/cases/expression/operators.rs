// Operators by binding strength, written back as punctuation per character.
#[corresponds(x)] #[a = a + b * c - -d / e % f] fn arithmetic() {}
#[corresponds(x)] #[a = a & b | c ^ d << e >> f] fn bits() {}
#[corresponds(x)] #[a = x == y && z != w || !v && a < b && c >= d && e <= f && g > h] fn logic() {}
#[corresponds(x)] #[a = a = b += c -= d *= e /= f %= g] fn assign() {}
#[corresponds(x)] #[a = a &= b |= c ^= d <<= e >>= f] fn compound() {}
#[corresponds(x)] #[a = *p = &mut q] fn deref() {}
#[corresponds(x)] #[a = &&x + & &mut y - &&mut z] fn borrows() {}
#[corresponds(x)] #[a = (&raw const x, &raw mut y, &raw, &raw.f)] fn raw_borrows() {}
#[corresponds(x)] #[a = - - -1 + !!b - *&*c] fn prefix_runs() {}
#[corresponds(x)] #[a = x < -1] fn less_than_negative() {}
#[corresponds(x)] #[a = a as u8 as u16 + -b as i8] fn casts() {}
#[corresponds(x)] #[a = (a == b) == (c < d)] fn parenthesised_comparisons() {}
