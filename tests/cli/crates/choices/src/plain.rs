#[corresponds(abort)] pub fn stop() {}
