#[corresponds(bsearch)] fn search() {}
