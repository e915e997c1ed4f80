use crate::page as leaf;
use super::section;

#[leaf(getegid)]
pub fn egid() {}
#[section(geteuid)]
pub fn euid() {}
#[manual::corresponds(exit)]
pub fn leave() {}
// `#[macro_use]` brings the attribute's own name to every module.
#[corresponds(atexit)]
pub fn at_exit() {}
