//! The rebuilding floor with the macro's added output: the item built again
//! as `benches/rebuild` builds it, with the three documentation attributes
//! after its own outer attributes, made as the macro makes them (the empty
//! string parsed by the host, the other two through `Literal::string`). Its
//! expansion is the macro's, token for token; no macro that writes this
//! output from new groups can cost less.
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

#[path = "../../rebuild/src/rebuild.rs"]
#[allow(dead_code)]
mod rebuilding;
use rebuilding::rebuild_trees;

#[proc_macro_attribute]
pub fn corresponds(argument: TokenStream, item: TokenStream) -> TokenStream {
    let mut name = String::new();
    for tree in argument {
        if let TokenTree::Ident(ident) = tree {
            name = ident.to_string();
        }
    }
    let mut trees = rebuild_trees(item);
    let mut outer = 0;
    while outer + 1 < trees.len() && is_attribute(&trees[outer], &trees[outer + 1]) {
        outer += 2;
    }
    let rest = trees.split_off(outer);
    trees.extend(attributes(&name));
    trees.extend(rest);
    trees.into_iter().collect()
}

fn is_attribute(hash: &TokenTree, brackets: &TokenTree) -> bool {
    let hash = matches!(hash, TokenTree::Punct(punct) if punct.as_char() == '#');
    hash && matches!(brackets, TokenTree::Group(group) if group.delimiter() == Delimiter::Bracket)
}

fn punct(ch: char) -> TokenTree {
    TokenTree::Punct(Punct::new(ch, Spacing::Alone))
}

fn ident(text: &str) -> TokenTree {
    TokenTree::Ident(Ident::new(text, Span::call_site()))
}

fn string(text: &str) -> TokenTree {
    TokenTree::Literal(Literal::string(text))
}

fn group(delimiter: Delimiter, stream: TokenStream) -> TokenTree {
    TokenTree::Group(Group::new(delimiter, stream))
}

/// `#[doc = ""] #[doc = "LINE"] #[doc(alias = "NAME")]`.
fn attributes(name: &str) -> [TokenTree; 6] {
    let mut empty: TokenStream = [ident("doc"), punct('=')].into_iter().collect();
    empty.extend("\"\"".parse::<TokenStream>().expect("the empty string parses"));
    let line = format!("This corresponds to [`{0}`](https://man.example.org/docs/manmaster/man3/{0}.html).", name);
    let line: TokenStream = [ident("doc"), punct('='), string(&line)].into_iter().collect();
    let alias: TokenStream = [ident("alias"), punct('='), string(name)].into_iter().collect();
    let alias: TokenStream = [ident("doc"), group(Delimiter::Parenthesis, alias)].into_iter().collect();
    [
        punct('#'),
        group(Delimiter::Bracket, empty),
        punct('#'),
        group(Delimiter::Bracket, line),
        punct('#'),
        group(Delimiter::Bracket, alias),
    ]
}
