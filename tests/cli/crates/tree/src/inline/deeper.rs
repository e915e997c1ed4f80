#[corresponds(strcmp)] fn compare() {}
