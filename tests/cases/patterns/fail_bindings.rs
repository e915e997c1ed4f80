// Identifier patterns by the identifier rule, and what follows a pattern.
#[corresponds(x)] fn ref_keyword(ref type: u8) {}
#[corresponds(x)] fn mut_ref(mut ref x: u8) {}
#[corresponds(x)] fn ref_literal(ref 1: u8) {}
#[corresponds(x)] fn ref_end((ref): u8) {}
#[corresponds(x)] fn alternatives(a | b: u8) {}
#[corresponds(x)] fn no_comma((a b): (u8, u8)) {}
#[corresponds(x)] fn double_bar((a || b): u8) {}
#[corresponds(x)] fn bar_equals((a |= b): u8) {}
#[corresponds(x)] fn macro_without_group(m! x: u8) {}
#[corresponds(x)] fn macro_at_end((m!): u8) {}
#[corresponds(x)] fn no_colon(x) {}
