//! A crate root whose modules rustc chooses by configuration: raw names,
//! `cfg_attr` paths and `cfg_if!` branches; and items from `include!`d
//! files. corresponds-expand reads every choice, each file once;
//! tests/agreement.rs compiles it under each configuration and compares.
#![allow(unused)]
#[macro_use]
extern crate corresponds;

macro_rules! cfg_if {
    ($(if #[cfg($m:meta)] { $($i:item)* }) else * else { $($e:item)* }) => {
        cfg_if! { @items () ; $( (($m) ($($i)*)), )* (() ($($e)*)), }
    };
    (if #[cfg($m:meta)] { $($i:item)* } $(else if #[cfg($n:meta)] { $($e:item)* })*) => {
        cfg_if! { @items () ; (($m) ($($i)*)), $( (($n) ($($e)*)), )* (() ()), }
    };
    (@items ($($not:meta,)*) ; ) => {};
    (@items ($($not:meta,)*) ; (($($m:meta),*) ($($it:item)*)), $($rest:tt)*) => {
        cfg_if! { @apply cfg(all($($m,)* not(any($($not),*)))), $($it)* }
        cfg_if! { @items ($($not,)* $($m,)*) ; $($rest)* }
    };
    (@apply $m:meta, $($it:item)*) => { $(#[$m] $it)* };
}
macro_rules! hidden { ($($t:tt)*) => {}; }

mod r#async;
mod r#type;
#[cfg_attr(feature = "one", path = "sys/one.rs")]
#[cfg_attr(feature = "two", path = "sys/two.rs")]
mod sys;
// A choice whose file is missing: an error only in its configuration, which
// tests/agreement.rs leaves out.
#[cfg_attr(feature = "absent", path = "sys/gone.rs")]
#[path = "plain.rs"]
mod mixed;
cfg_if! {
    if #[cfg(feature = "one")] {
        mod imp;
        #[corresponds(getpid)] pub fn pid() {}
    } else if #[cfg(feature = "two")] {
        #[path = "imp.rs"] mod imp;
    } else {
        cfg_if! { if #[cfg(feature = "three")] { mod nested; } }
    }
}
hidden! { mod unseen; }
hidden! { #[corresponds(puts)] fn put() {} }
#[cfg_attr(feature = "one", corresponds(rand))]
pub fn random() {}
#[cfg_attr(feature = "one", inline, corresponds(srand), cfg_attr(feature = "two", corresponds(srandom)))]
pub fn seed() {}
// Items of this module, and of an inline one, from files of their own.
include!("included/items.rs");
pub mod wrapped {
    ::std::include!("../included/wrapped.rs",);
}
// A macro call's items, given back under a `cfg` (hidden! above drops its
// own): its module is looked for here, and its bindings listed marked.
macro_rules! cfg_one { ($($item:item)*) => { $( #[cfg(feature = "one")] $item )* }; }
cfg_one! {
    mod declared;
    #[corresponds(getenv)] pub fn env() {}
}
