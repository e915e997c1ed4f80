#[corresponds(aio_write)] pub fn write() {}
