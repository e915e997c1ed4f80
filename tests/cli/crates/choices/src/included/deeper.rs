#[corresponds(strcmp)] pub fn compare() {}
