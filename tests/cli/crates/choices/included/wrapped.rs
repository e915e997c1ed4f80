#[corresponds(strcpy)] pub fn copy() {}
