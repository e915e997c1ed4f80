//! The do-nothing attribute the whole-build benchmark measures ours against.
use proc_macro::TokenStream;

#[proc_macro_attribute]
pub fn corresponds(_argument: TokenStream, item: TokenStream) -> TokenStream {
    item
}
