#[corresponds(fork)] pub fn spawn() {}
