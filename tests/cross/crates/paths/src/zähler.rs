#[corresponds(memcpy)]
pub fn copy() {}
