// A closure's return type needs a block body and takes no sum of bounds.
#[corresponds(x)] #[a = |x: u8| -> u8 x] fn return_type_without_block() {}
#[corresponds(x)] #[a = |x| -> impl Fn() + Send { x }] fn return_type_with_bounds() {}
#[corresponds(x)] #[a = x.f::<>] fn turbofish_without_call() {}
