#[corresponds(malloc)] fn allocate() {}
