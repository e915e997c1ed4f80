// A non-mod-rs file of a raw name: its modules are in async/.
mod inner;
#[corresponds(aio_read)] pub fn read() {}
