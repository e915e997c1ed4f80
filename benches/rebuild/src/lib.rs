//! The rebuilding floor the whole-build benchmark measures ours against:
//! every token is read as the walking floor reads it, and the item comes
//! back as new groups, identifiers and punctuation at the input's spans.
//! A literal has no constructor from its text but parsing, so it is the
//! input's own token, as a writer that checks literals would give it back.
use proc_macro::{Group, Ident, Punct, TokenStream, TokenTree};

#[proc_macro_attribute]
pub fn corresponds(_argument: TokenStream, item: TokenStream) -> TokenStream {
    rebuild(item)
}

/// The stream's trees built again, groups' contents included.
fn rebuild(stream: TokenStream) -> TokenStream {
    let mut trees = Vec::new();
    for tree in stream {
        let rebuilt = match tree {
            TokenTree::Group(group) => {
                let mut new = Group::new(group.delimiter(), rebuild(group.stream()));
                new.set_span(group.span());
                TokenTree::Group(new)
            }
            TokenTree::Ident(ident) => {
                let text = ident.to_string();
                let new = match text.strip_prefix("r#") {
                    Some(name) => Ident::new_raw(name, ident.span()),
                    None => Ident::new(&text, ident.span()),
                };
                TokenTree::Ident(new)
            }
            TokenTree::Punct(punct) => {
                let mut new = Punct::new(punct.as_char(), punct.spacing());
                new.set_span(punct.span());
                TokenTree::Punct(new)
            }
            TokenTree::Literal(literal) => {
                std::hint::black_box(literal.to_string());
                TokenTree::Literal(literal)
            }
        };
        trees.push(rebuilt);
    }
    trees.into_iter().collect()
}
