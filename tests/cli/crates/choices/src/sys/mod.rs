#[corresponds(system)] pub fn spawn() {}
