// Arrays, tuples and struct literals that are not well formed.
#[corresponds(x)] #[a = [1 2]] fn array_without_separator() {}
#[corresponds(x)] #[a = [1, 2 3]] fn list_without_comma() {}
#[corresponds(x)] #[a = [1; 2; 3]] fn repeat_leftover() {}
#[corresponds(x)] #[a = [1;]] fn repeat_without_length() {}
#[corresponds(x)] #[a = (a b)] fn tuple_without_comma() {}
#[corresponds(x)] #[a = S { a b }] fn field_without_comma() {}
#[corresponds(x)] #[a = S { a: }] fn field_without_value() {}
#[corresponds(x)] #[a = S { type: 1 }] fn keyword_field() {}
#[corresponds(x)] #[a = S { ..a, b }] fn field_after_base() {}
#[corresponds(x)] #[a = S { 0 }] fn index_shorthand() {}
#[corresponds(x)] #[a = <T as Tr>] fn qualified_without_segment() {}
#[corresponds(x)] #[a = S { "a": 1 }] fn string_field_name() {}
#[corresponds(x)] #[a = S { 0u8: 1 }] fn suffixed_field_number() {}
