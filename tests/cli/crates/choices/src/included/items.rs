#[corresponds(strlen)]
pub fn length() {}
// Looked for beside this file, as in a `mod.rs`.
mod deeper;
