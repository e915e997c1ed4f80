//! The compiler's side of the core: both token streams go in as one flat
//! tape, the result comes back as a tape of instructions (see abi.h).
//! Plain loops only: proc macros are built without optimisation.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt::Write;

const KIND_GROUP: u8 = 0;
const KIND_IDENT: u8 = 1;
const KIND_PUNCT: u8 = 2;
const KIND_LITERAL: u8 = 3;

const OP_PUNCT: u8 = 0;
const OP_IDENT: u8 = 1;
const OP_COPY: u8 = 2;
const OP_LITERAL: u8 = 3;
const OP_STRING: u8 = 4;
const OP_EMPTY_STRING: u8 = 5;
const OP_GROUP_BEGIN: u8 = 6;
const OP_GROUP_END: u8 = 7;
const OP_CONTENTS: u8 = 8;
const OP_JOIN: u8 = 9;

const RESOLVE_MIXED_SITE: u8 = 1;

#[repr(C)]
#[derive(Clone, Copy, Default)]
struct InputToken {
    kind: u8,
    delimiter: u8,
    spacing: u8,
    raw: u8,
    ch: u32,
    span: u32,
    span_open: u32,
    span_close: u32,
    end: u32,
    text_offset: u32,
    text_len: u32,
}

#[repr(C)]
struct Input {
    tokens: *const InputToken,
    argument_len: u32,
    token_count: u32,
    text: *const u8,
    text_len: usize,
    span_count: u32,
}

#[repr(C)]
struct Instruction {
    op: u8,
    delimiter: u8,
    spacing: u8,
    raw: u8,
    resolution: u8,
    ch: u32,
    span: u32,
    other: u32,
    text_offset: u32,
    text_len: u32,
}

#[repr(C)]
struct Output {
    ops: *const Instruction,
    op_count: usize,
    text: *const u8,
    text_len: usize,
    failure: *const u8,
    failure_len: usize,
    owner: *mut u8,
}

extern "C" {
    fn corresponds_expand(input: *const Input, output: *mut Output);
    fn corresponds_release(output: *mut Output);
}

/// Both input streams as the core reads them, and the host's handles for
/// what the output may refer back to.
struct Tape {
    tokens: Vec<InputToken>,
    text: String,
    spans: Vec<Span>,
    trees: Vec<Option<TokenTree>>,
}

fn delimiter_code(delimiter: Delimiter) -> u8 {
    match delimiter {
        Delimiter::Parenthesis => 0,
        Delimiter::Brace => 1,
        Delimiter::Bracket => 2,
        Delimiter::None => 3,
    }
}

fn delimiter_from(code: u8) -> Delimiter {
    match code {
        0 => Delimiter::Parenthesis,
        1 => Delimiter::Brace,
        2 => Delimiter::Bracket,
        _ => Delimiter::None,
    }
}

fn index(value: usize) -> u32 {
    u32::try_from(value).expect("corresponds: input too large")
}

impl Tape {
    fn new() -> Tape {
        // Room for a typical function, so that the tables rarely grow.
        let mut spans = Vec::with_capacity(256);
        spans.push(Span::call_site());
        Tape {
            tokens: Vec::with_capacity(128),
            text: String::with_capacity(1024),
            spans,
            trees: Vec::with_capacity(128),
        }
    }

    /// Appends the span and returns its index. Indexes are checked once per
    /// stream (see `write_stream`): the tables only grow.
    fn span(&mut self, span: Span) -> u32 {
        let at = self.spans.len() as u32;
        self.spans.push(span);
        at
    }

    /// Appends the token's text form and records where it lies.
    fn text_of(&mut self, token: &mut InputToken, display: &dyn std::fmt::Display) {
        let start = self.text.len();
        let _ = write!(self.text, "{}", display);
        token.text_offset = start as u32;
        token.text_len = (self.text.len() - start) as u32;
    }

    /// Appends the stream's trees in pre-order with an explicit stack, so
    /// deep nesting cannot exhaust the thread's stack. The loop runs once
    /// per input token in an unoptimised build: as few calls as it can.
    fn write_stream(&mut self, stream: TokenStream) {
        let mut open: Vec<(proc_macro::token_stream::IntoIter, usize)> = Vec::new();
        let mut trees = stream.into_iter();
        loop {
            let tree = match trees.next() {
                Some(tree) => tree,
                None => match open.pop() {
                    Some((outer, group)) => {
                        self.tokens[group].end = self.tokens.len() as u32;
                        trees = outer;
                        continue;
                    }
                    None => break,
                },
            };
            let position = self.tokens.len();
            let mut token = InputToken { end: position as u32 + 1, ..InputToken::default() };
            match &tree {
                TokenTree::Group(group) => {
                    token.kind = KIND_GROUP;
                    token.delimiter = delimiter_code(group.delimiter());
                    token.span = self.span(group.span());
                    token.span_open = self.span(group.span_open());
                    token.span_close = self.span(group.span_close());
                    let inner = group.stream().into_iter();
                    open.push((std::mem::replace(&mut trees, inner), position));
                }
                TokenTree::Ident(ident) => {
                    token.kind = KIND_IDENT;
                    token.span = self.span(ident.span());
                    self.text_of(&mut token, ident);
                    let text = self.text.as_bytes();
                    let start = token.text_offset as usize;
                    token.raw = (token.text_len > 2 && text[start] == b'r' && text[start + 1] == b'#') as u8;
                }
                TokenTree::Punct(punct) => {
                    token.kind = KIND_PUNCT;
                    token.ch = punct.as_char() as u32;
                    token.spacing = (punct.spacing() == Spacing::Joint) as u8;
                    token.span = self.span(punct.span());
                }
                TokenTree::Literal(literal) => {
                    token.kind = KIND_LITERAL;
                    token.span = self.span(literal.span());
                    self.text_of(&mut token, literal);
                }
            }
            self.tokens.push(token);
            self.trees.push(Some(tree));
        }
        // Every index written above is below these lengths.
        index(self.tokens.len());
        index(self.spans.len());
        index(self.text.len());
    }
}

/// The span of a new punctuation, identifier or group: as the tape gives
/// it, or resolving at the mixed site (our own edition) while located there.
fn new_token_span(span: Span, op: &Instruction) -> Span {
    if op.resolution == RESOLVE_MIXED_SITE {
        span.resolved_at(Span::mixed_site())
    } else {
        span
    }
}

/// A stream under construction: runs of new trees alternate with whole
/// streams taken as they are (an input group's contents, parsed text). Trees
/// go to the host in one call per run, streams are never walked again.
struct Building {
    trees: Vec<TokenTree>,
    streams: Vec<TokenStream>,
    delimiter: Delimiter,
    span: Span,
}

impl Building {
    fn new(delimiter: Delimiter, span: Span) -> Building {
        Building { trees: Vec::new(), streams: Vec::new(), delimiter, span }
    }

    fn flush_trees(&mut self) {
        if !self.trees.is_empty() {
            let trees = std::mem::take(&mut self.trees);
            self.streams.push(TokenStream::from_iter(trees));
        }
    }

    fn push_stream(&mut self, stream: TokenStream) {
        self.flush_trees();
        self.streams.push(stream);
    }

    /// The stream in as few host calls as its pieces allow: none for one
    /// whole stream, one for one run of trees.
    fn finish(mut self) -> TokenStream {
        if self.streams.is_empty() {
            return TokenStream::from_iter(self.trees);
        }
        self.flush_trees();
        if self.streams.len() == 1 {
            return self.streams.pop().unwrap();
        }
        TokenStream::from_iter(self.streams)
    }
}

/// How often the output refers to each input tree, so that its last use
/// can take a copied tree instead of cloning it (a group's clone is a host
/// call).
fn count_uses(ops: &[Instruction], tree_count: usize) -> Vec<u32> {
    let mut uses = vec![0u32; tree_count];
    for op in ops {
        if op.op == OP_COPY || op.op == OP_CONTENTS {
            uses[op.other as usize] += 1;
        }
    }
    uses
}

fn op_text<'a>(text: &'a str, op: &Instruction) -> &'a str {
    let start = op.text_offset as usize;
    &text[start..start + op.text_len as usize]
}

/// Replays the core's instructions into one stream; each group's stream is
/// built when the group closes.
fn replay(tape: &mut Tape, output: &Output) -> TokenStream {
    let ops: &[Instruction] = if output.op_count == 0 {
        &[]
    } else {
        unsafe { std::slice::from_raw_parts(output.ops, output.op_count) }
    };
    let text: &str = if output.text_len == 0 {
        ""
    } else {
        let bytes = unsafe { std::slice::from_raw_parts(output.text, output.text_len) };
        std::str::from_utf8(bytes).expect("corresponds: output text is not UTF-8")
    };
    let mut uses = count_uses(ops, tape.trees.len());
    let mut open: Vec<Building> = Vec::new();
    let mut current = Building::new(Delimiter::None, Span::call_site());
    for op in ops {
        let span = tape.spans[op.span as usize];
        match op.op {
            OP_PUNCT => {
                let ch = char::from_u32(op.ch).expect("corresponds: bad punctuation");
                let spacing = if op.spacing != 0 { Spacing::Joint } else { Spacing::Alone };
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(new_token_span(span, op));
                current.trees.push(TokenTree::Punct(punct));
            }
            OP_IDENT => {
                let span = new_token_span(span, op);
                let text = op_text(text, op);
                let ident = if op.raw != 0 { Ident::new_raw(text, span) } else { Ident::new(text, span) };
                current.trees.push(TokenTree::Ident(ident));
            }
            OP_COPY => {
                let index = op.other as usize;
                uses[index] -= 1;
                let tree = if uses[index] == 0 { tape.trees[index].take() } else { tape.trees[index].clone() };
                current.trees.push(tree.expect("corresponds: input tree used after its last use"));
            }
            OP_LITERAL => {
                let mut literal: Literal = op_text(text, op).parse().expect("corresponds: bad literal");
                literal.set_span(span);
                current.trees.push(TokenTree::Literal(literal));
            }
            OP_STRING => {
                let mut literal = Literal::string(op_text(text, op));
                literal.set_span(span);
                current.trees.push(TokenTree::Literal(literal));
            }
            OP_EMPTY_STRING => {
                let parsed: TokenStream = "\"\"".parse().expect("corresponds: cannot parse \"\"");
                current.push_stream(parsed);
            }
            OP_GROUP_BEGIN => {
                let inner = Building::new(delimiter_from(op.delimiter), new_token_span(span, op));
                open.push(std::mem::replace(&mut current, inner));
            }
            OP_GROUP_END => {
                let outer = open.pop().expect("corresponds: unbalanced output");
                let built = std::mem::replace(&mut current, outer);
                let (delimiter, group_span) = (built.delimiter, built.span);
                let mut group = Group::new(delimiter, built.finish());
                group.set_span(group_span);
                current.trees.push(TokenTree::Group(group));
            }
            OP_CONTENTS => {
                let index = op.other as usize;
                uses[index] -= 1;
                match &tape.trees[index] {
                    Some(TokenTree::Group(group)) => current.push_stream(group.stream()),
                    _ => panic!("corresponds: contents of a token that is no group"),
                }
            }
            OP_JOIN => {
                // Span::join is not available on stable compilers.
                tape.spans.push(span);
            }
            _ => panic!("corresponds: unknown output instruction"),
        }
    }
    assert!(open.is_empty(), "corresponds: unbalanced output");
    current.finish()
}

pub fn expand(argument: TokenStream, item: TokenStream) -> TokenStream {
    let mut tape = Tape::new();
    tape.write_stream(argument);
    let argument_len = index(tape.tokens.len());
    tape.write_stream(item);
    let input = Input {
        tokens: tape.tokens.as_ptr(),
        argument_len,
        token_count: index(tape.tokens.len()),
        text: tape.text.as_ptr(),
        text_len: tape.text.len(),
        span_count: index(tape.spans.len()),
    };
    let mut output = Output {
        ops: std::ptr::null(),
        op_count: 0,
        text: std::ptr::null(),
        text_len: 0,
        failure: std::ptr::null(),
        failure_len: 0,
        owner: std::ptr::null_mut(),
    };
    unsafe { corresponds_expand(&input, &mut output) };
    let output = CoreOutput(output);
    if !output.0.failure.is_null() {
        let bytes = unsafe { std::slice::from_raw_parts(output.0.failure, output.0.failure_len) };
        panic!("{}", String::from_utf8_lossy(bytes));
    }
    let stream = replay(&mut tape, &output.0);
    release_input(tape);
    stream
}

/// The input groups still held are left to the host, which frees every
/// handle of an expansion when the expansion ends: dropping them here
/// would cost one host call each.
fn release_input(tape: Tape) {
    for tree in tape.trees {
        if let Some(TokenTree::Group(group)) = tree {
            std::mem::forget(group);
        }
    }
}

/// The core's output, released on every path, a panic included.
struct CoreOutput(Output);

impl Drop for CoreOutput {
    fn drop(&mut self) {
        unsafe { corresponds_release(&mut self.0) };
    }
}
