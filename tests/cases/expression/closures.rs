// Closures: parameters, `move`, `async`, a return type with a block body.
#[corresponds(x)] #[a = (|| 1, |x| x, |x, y,| x + y, | | 0)] fn parameters() {}
#[corresponds(x)] #[a = (move || a, async || b, async move |x| x, move |(a, b)| a)] fn qualifiers() {}
#[corresponds(x)] #[a = |x| -> u8 { x }] fn return_type() {}
#[corresponds(x)] #[a = |x| y = x + 1] fn body_takes_assignment() {}
#[corresponds(x)] #[a = || || || 1] fn nested() {}
#[corresponds(x)] #[a = a || b] fn or_is_no_closure() {}
#[corresponds(x)] #[a = f(|#[cfg(x)] a| a)] fn parameter_attributes() {}
