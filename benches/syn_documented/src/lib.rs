//! The usual way to write this attribute in Rust, as a yardstick of what
//! it costs to build and to run: syn parses the argument as one identifier
//! and the item as a function with a body, and the function comes back with
//! the three documentation attributes after its own, the alias left out
//! where the function has the C function's name.
use proc_macro::TokenStream;
use quote::quote;
use syn::{parse_macro_input, parse_quote, Ident, ItemFn};

#[proc_macro_attribute]
pub fn corresponds(argument: TokenStream, item: TokenStream) -> TokenStream {
    let name = parse_macro_input!(argument as Ident);
    let mut function = parse_macro_input!(item as ItemFn);
    let name = name.to_string();
    let name = name.strip_prefix("r#").unwrap_or(&name);
    let line = format!("This corresponds to [`{0}`](https://man.example.org/docs/manmaster/man3/{0}.html).", name);
    function.attrs.push(parse_quote!(#[doc = ""]));
    function.attrs.push(parse_quote!(#[doc = #line]));
    if function.sig.ident != name {
        function.attrs.push(parse_quote!(#[doc(alias = #name)]));
    }
    quote!(#function).into()
}
