// Struct, tuple struct and slice patterns.
#[corresponds(x)] fn no_comma(S { a b }: S) {}
#[corresponds(x)] fn after_rest(S { .., a }: S) {}
#[corresponds(x)] fn rest_comma(S { .., }: S) {}
#[corresponds(x)] fn rest_attribute(S { #[cfg(x)] .. }: S) {}
#[corresponds(x)] fn suffixed_index(S { 0u8: a }: S) {}
#[corresponds(x)] fn float_index(S { 1.5: a }: S) {}
#[corresponds(x)] fn keyword_field(S { type: a }: S) {}
#[corresponds(x)] fn index_alone(S { 0 }: S) {}
#[corresponds(x)] fn index_no_colon(S { 0 a }: S) {}
#[corresponds(x)] fn ref_index(S { ref 0: a }: S) {}
#[corresponds(x)] fn box_keyword(S { box type }: S) {}
#[corresponds(x)] fn attribute_alone(S { #[cfg(x)] }: S) {}
#[corresponds(x)] fn field_pattern(S { a: }: S) {}
#[corresponds(x)] fn tuple_struct(S(a b): S) {}
#[corresponds(x)] fn slice([a b]: [u8; 2]) {}
