// Forms whose parts are types: typed closure parameters and return types,
// turbofish and qualified paths with types.
#[corresponds(x)] #[a = (|x: u8, (a, b): (u8, u8)| x, |x: Vec<u8>| -> Vec<u8> { x }, |&x: &u8, mut y| x)] fn typed_closures() {}
#[corresponds(x)] #[a = (x.collect::<Vec<_>>(), <Vec<u8> as Default>::default(), size_of::<[u8; 4]>())] fn turbofish() {}
#[corresponds(x)] #[a = |x| -> impl Fn() { x }] fn return_type_without_bounds() {}
