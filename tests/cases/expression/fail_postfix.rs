// After `.`: an identifier, `await` or an unsuffixed integer.
#[corresponds(x)] #[a = a.] fn nothing_after_dot() {}
#[corresponds(x)] #[a = a."s"] fn string_after_dot() {}
#[corresponds(x)] #[a = a.match] fn keyword_after_dot() {}
#[corresponds(x)] #[a = a.(b)] fn group_after_dot() {}
#[corresponds(x)] #[a = t.0u8] fn suffixed_index() {}
#[corresponds(x)] #[a = t.0.1f32] fn suffixed_float_index() {}
#[corresponds(x)] #[a = t.1e5] fn exponent_index() {}
#[corresponds(x)] #[a = t.0x1] fn hexadecimal_index() {}
#[corresponds(x)] #[a = a.b::<u8>] fn turbofish_without_call() {}
#[corresponds(x)] #[a = f(a b)] fn arguments_without_comma() {}
#[corresponds(x)] #[a = f(,)] fn argument_missing() {}
#[corresponds(x)] #[a = a[b c]] fn index_leftover() {}
#[corresponds(x)] #[a = a[]] fn index_empty() {}
