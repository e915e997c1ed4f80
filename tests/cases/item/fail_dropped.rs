// An item whose expansion fails is dropped, so rustc never expands the
// attributes inside it.
#[corresponds(type)]
fn dropped() {
    #[corresponds(type)]
    fn never_expanded() {}
}

#[corresponds(x)]
impl S {
    #[corresponds(fn)]
    fn g() {}
}
