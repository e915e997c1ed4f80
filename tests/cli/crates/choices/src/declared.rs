#[corresponds(setenv)]
pub fn set() {}
