#[corresponds(spawnv)] pub fn spawn() {}
