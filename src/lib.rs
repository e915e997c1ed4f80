//! `#[corresponds(c_function)]` adds to a function's documentation a link to
//! the manual page of the C function it corresponds to, and a search alias.
//!
//! ```ignore
//! #[corresponds(foo_bar_new)]
//! pub fn new() -> FooBar { … }
//! ```

extern crate proc_macro;

#[path = "host/bridge.rs"]
mod bridge;

use proc_macro::TokenStream;

/// Documents the function as corresponding to the named C function.
#[proc_macro_attribute]
pub fn corresponds(argument: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(argument, item)
}
