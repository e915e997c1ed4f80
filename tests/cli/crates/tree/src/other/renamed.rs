// Read through #[path]: counts as a mod-rs file, so `near` is beside it.
mod near;
#[corresponds(type)] fn broken() {}
