// A non-mod-rs file: its modules are in a/.
mod b;
#[corresponds(memcpy)] #[corresponds(memmove)] pub fn copy() {}
