#[corresponds(exit)] pub fn leave() {}
