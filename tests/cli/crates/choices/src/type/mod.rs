#[corresponds(typeof_)] pub fn kind() {}
