//! Every token of a stream built again: new groups, identifiers and
//! punctuation at the input's spans. A literal has no constructor from its
//! text but parsing, so it is the input's own token, as a writer that checks
//! literals would give it back.
use proc_macro::{Group, Ident, Punct, TokenStream, TokenTree};

/// The stream's trees built again, groups' contents included.
pub fn rebuild(stream: TokenStream) -> TokenStream {
    rebuild_trees(stream).into_iter().collect()
}

/// The trees of `rebuild`, before they become a stream.
pub fn rebuild_trees(stream: TokenStream) -> Vec<TokenTree> {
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
    trees
}
