//! The names the attribute goes by, as rustc resolves them: renames by
//! `use … as`, alone and in groups, the crate under another name, globs and
//! imports of another module's names, each in the module where it stands.
//! tests/agreement.rs compares corresponds-expand's list with rustc's
//! expansion; tests/cli/run.sh adds the attributes rustc would refuse.
#![allow(unused)]
#[macro_use]
extern crate corresponds;
extern crate corresponds as manual;

use corresponds::corresponds as man;
use corresponds::{corresponds as page, corresponds as section};

#[man(getpid)]
pub fn pid() {}
#[page(getppid)]
#[section(getuid)]
pub fn ids() {}
#[manual::corresponds(abort)]
pub fn stop() {}
#[cfg_attr(all(), man(rand))]
pub fn random() {}

mod child;
mod globbed;
mod starred;

pub mod inline {
    use super::man as again;
    #[again(getgid)]
    pub fn gid() {}
}

pub mod paths {
    pub mod names {
        pub use corresponds::corresponds as man;
    }
    #[names::man(getlogin)]
    pub fn login() {}
    #[self::names::man(getcwd)]
    pub fn cwd() {}
    #[crate::paths::names::man(getenv)]
    pub fn env() {}
    pub mod below {
        #[super::names::man(gethostname)]
        pub fn host() {}
    }
}

pub fn body() {
    use corresponds::corresponds as local;
    #[local(strlen)]
    fn length() {}
}
