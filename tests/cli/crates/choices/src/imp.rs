#[corresponds(getppid)] pub fn parent() {}
