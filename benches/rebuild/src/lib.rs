//! The rebuilding floor the whole-build benchmark measures ours against:
//! every token is read as the walking floor reads it, and the item comes
//! back as new groups, identifiers and punctuation at the input's spans.
use proc_macro::TokenStream;

mod rebuild;
use rebuild::rebuild;

#[proc_macro_attribute]
pub fn corresponds(_argument: TokenStream, item: TokenStream) -> TokenStream {
    rebuild(item)
}
