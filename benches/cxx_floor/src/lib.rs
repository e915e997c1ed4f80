//! The clean build's floor for a C++ core: the macro's own bridge
//! (src/host/bridge.rs) around a stub unit that gives the item back as it
//! came (src/stub.cpp), built by a minimal build script.
use proc_macro::TokenStream;

#[path = "../../../src/host/bridge.rs"]
#[allow(dead_code)]
mod bridge;

#[proc_macro_attribute]
pub fn corresponds(argument: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(argument, item)
}
