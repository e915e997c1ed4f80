//! The reading floor the whole-build benchmark measures ours against: every
//! token's span and text are taken, as a reader needs them, and the item
//! comes back as it was given.
use proc_macro::{Span, TokenStream, TokenTree};

#[proc_macro_attribute]
pub fn corresponds(_argument: TokenStream, item: TokenStream) -> TokenStream {
    let mut seen = 0usize;
    walk(item.clone(), &mut seen);
    std::hint::black_box(seen);
    item
}

/// Visits the stream's trees, groups' contents included.
fn walk(stream: TokenStream, seen: &mut usize) {
    for tree in stream {
        let span: Span = match &tree {
            TokenTree::Group(group) => {
                std::hint::black_box((group.delimiter(), group.span_open(), group.span_close()));
                walk(group.stream(), seen);
                group.span()
            }
            TokenTree::Ident(ident) => {
                *seen += ident.to_string().len();
                ident.span()
            }
            TokenTree::Punct(punct) => {
                std::hint::black_box((punct.as_char(), punct.spacing()));
                punct.span()
            }
            TokenTree::Literal(literal) => {
                *seen += literal.to_string().len();
                literal.span()
            }
        };
        std::hint::black_box(span);
    }
}
