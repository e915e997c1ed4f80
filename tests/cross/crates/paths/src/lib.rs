// Module files whose names are not ASCII, found and missing: their names
// reach the file system and the output through UTF-8 on every host.
#[path = "zähler.rs"]
mod counter;
#[path = "fehlt/ölig.rs"]
mod missing;
#[corresponds(strlen)]
pub fn length() {}
