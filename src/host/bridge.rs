//! The compiler's side of the core: both token streams go in as one flat
//! tape, the result comes back as a tape of instructions (see abi.h).
//! Plain loops only: proc macros are built without optimisation.

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
use std::fmt::Write;

// The layout of abi.h (shared with the bridge floor of benches/), without
// derives: each derived trait costs rustc a check against all of the
// trait's impls in std.

pub(crate) const KIND_GROUP: u8 = 0;
pub(crate) const KIND_IDENT: u8 = 1;
pub(crate) const KIND_PUNCT: u8 = 2;
pub(crate) const KIND_LITERAL: u8 = 3;

pub(crate) const OP_PUNCT: u8 = 0;
pub(crate) const OP_IDENT: u8 = 1;
pub(crate) const OP_COPY: u8 = 2;
pub(crate) const OP_LITERAL: u8 = 3;
pub(crate) const OP_STRING: u8 = 4;
pub(crate) const OP_EMPTY_STRING: u8 = 5;
pub(crate) const OP_GROUP_BEGIN: u8 = 6;
pub(crate) const OP_GROUP_END: u8 = 7;
pub(crate) const OP_CONTENTS: u8 = 8;
pub(crate) const OP_JOIN: u8 = 9;

pub(crate) const RESOLVE_MIXED_SITE: u8 = 1;

#[repr(C)]
pub(crate) struct InputToken {
    pub(crate) kind: u8,
    pub(crate) delimiter: u8,
    pub(crate) spacing: u8,
    pub(crate) raw: u8,
    pub(crate) ch: u32,
    pub(crate) span: u32,
    pub(crate) span_open: u32,
    pub(crate) span_close: u32,
    pub(crate) end: u32,
    pub(crate) text_offset: u32,
    pub(crate) text_len: u32,
}

#[repr(C)]
pub(crate) struct Input {
    pub(crate) tokens: *const InputToken,
    pub(crate) argument_len: u32,
    pub(crate) token_count: u32,
    pub(crate) text: *const u8,
    pub(crate) text_len: usize,
    pub(crate) span_count: u32,
}

#[repr(C)]
pub(crate) struct Instruction {
    pub(crate) op: u8,
    pub(crate) delimiter: u8,
    pub(crate) spacing: u8,
    pub(crate) raw: u8,
    pub(crate) resolution: u8,
    pub(crate) ch: u32,
    pub(crate) span: u32,
    pub(crate) other: u32,
    pub(crate) text_offset: u32,
    pub(crate) text_len: u32,
}

#[repr(C)]
pub(crate) struct Output {
    pub(crate) ops: *const Instruction,
    pub(crate) op_count: usize,
    pub(crate) text: *const u8,
    pub(crate) text_len: usize,
    pub(crate) failure: *const u8,
    pub(crate) failure_len: usize,
    pub(crate) owner: *mut u8,
}

extern "C" {
    fn corresponds_expand(input: *const Input, output: *mut Output);
    fn corresponds_release(output: *mut Output);
}

/// Both input streams as the core reads them, and the host's handles for
/// what the output may refer back to: `trees[i]` is the tree of token `i`.
struct Tape {
    tokens: Vec<InputToken>,
    text: String,
    spans: Vec<Span>,
    trees: Vec<TokenTree>,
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
    assert!(value <= u32::MAX as usize, "corresponds: input too large");
    value as u32
}

impl Tape {
    fn new() -> Tape {
        // Room for a typical function, so that the tables rarely grow.
        let mut spans = Vec::with_capacity(256);
        spans.push(Span::call_site());
        Tape {
            tokens: Vec::with_capacity(256),
            text: String::with_capacity(2048),
            spans,
            trees: Vec::with_capacity(256),
        }
    }

    /// Appends the stream's trees in pre-order with an explicit stack, so
    /// deep nesting cannot exhaust the thread's stack. The loop runs once
    /// per input token in an unoptimised build: as few calls as it can, and
    /// indexes are checked once per stream, at the end (the tables only
    /// grow).
    fn write_stream(&mut self, stream: TokenStream) {
        let mut open: Vec<(proc_macro::token_stream::IntoIter, usize)> = Vec::new();
        let mut trees = stream.into_iter();
        // The token before, when it is a `<` marked joint.
        let mut joint: Option<usize> = None;
        loop {
            let tree = match trees.next() {
                Some(tree) => tree,
                None => match open.pop() {
                    Some((outer, group)) => {
                        self.tokens[group].end = self.tokens.len() as u32;
                        trees = outer;
                        joint = None;
                        continue;
                    }
                    None => break,
                },
            };
            let joint_before = joint.take();
            let position = self.tokens.len();
            let span = self.spans.len() as u32;
            let mut token = InputToken {
                kind: KIND_PUNCT,
                delimiter: 0,
                spacing: 0,
                raw: 0,
                ch: 0,
                span,
                span_open: 0,
                span_close: 0,
                end: position as u32 + 1,
                text_offset: 0,
                text_len: 0,
            };
            match &tree {
                TokenTree::Group(group) => {
                    token.kind = KIND_GROUP;
                    token.delimiter = delimiter_code(group.delimiter());
                    token.span_open = span + 1;
                    token.span_close = span + 2;
                    self.spans.push(group.span());
                    self.spans.push(group.span_open());
                    self.spans.push(group.span_close());
                    let inner = group.stream().into_iter();
                    open.push((std::mem::replace(&mut trees, inner), position));
                }
                TokenTree::Ident(ident) => {
                    token.kind = KIND_IDENT;
                    self.spans.push(ident.span());
                    let start = self.text.len();
                    let _ = write!(self.text, "{}", ident);
                    token.text_offset = start as u32;
                    token.text_len = (self.text.len() - start) as u32;
                    token.raw = self.text.as_bytes()[start..].starts_with(b"r#") as u8;
                }
                TokenTree::Punct(punct) => {
                    token.ch = punct.as_char() as u32;
                    token.spacing = (punct.spacing() == Spacing::Joint) as u8;
                    self.spans.push(punct.span());
                    if token.ch == '-' as u32 {
                        if let Some(before) = joint_before {
                            self.keep_joint_if_adjoining(before, punct.span());
                        }
                    }
                    if token.spacing != 0 && token.ch == '<' as u32 {
                        joint = Some(position);
                    }
                }
                TokenTree::Literal(literal) => {
                    token.kind = KIND_LITERAL;
                    self.spans.push(literal.span());
                    let start = self.text.len();
                    let _ = write!(self.text, "{}", literal);
                    token.text_offset = start as u32;
                    token.text_len = (self.text.len() - start) as u32;
                }
            }
            self.tokens.push(token);
            self.trees.push(tree);
        }
        // Every index written above is below these lengths.
        index(self.tokens.len());
        index(self.spans.len());
        index(self.text.len());
    }

    /// rustc marks punctuation joint when punctuation follows it where it is
    /// written, so a `<` passed as `$op:tt` before a `,` in a macro call
    /// comes joint to wherever the macro puts it: before a `-` (`$op -x`) it
    /// would read as `<-`, and rustc would glue the two when handed them
    /// back, where without the attribute it reads `< -x`. The mark of a `<`
    /// before a `-` is dropped unless the `-` starts where the `<` ends (or
    /// within it: older releases give both halves the whole token's span).
    /// Only that pair is checked: its glued form is no operator, and the
    /// span's text costs as much as a few tokens' reading; the other pairs
    /// read as an operator either way.
    fn keep_joint_if_adjoining(&mut self, before: usize, next: Span) {
        let first = self.spans[self.tokens[before].span as usize];
        let adjoining = match (byte_range(first), byte_range(next)) {
            (Some((start, end)), Some((next_start, _))) => start <= next_start && next_start <= end,
            _ => true,
        };
        if !adjoining {
            self.tokens[before].spacing = 0;
            let mut alone = Punct::new('<', Spacing::Alone);
            alone.set_span(first);
            self.trees[before] = TokenTree::Punct(alone);
        }
    }
}

/// A span's byte offsets in rustc's source map, which its debug form
/// shows as `bytes(START..END)` (no stable call gives them on every release
/// the crate supports); none when it shows none. Written by `write!`, as
/// the input walk writes, and read by plain loops: `format!`, the standard
/// library's searchers and number parsing cost the macro's build a seventh
/// more.
fn byte_range(span: Span) -> Option<(u32, u32)> {
    let mut text = String::new();
    let _ = write!(text, "{:?}", span);
    let text = text.as_bytes();
    let mut at = 0;
    while !text[at..].starts_with(b"bytes(") {
        if at == text.len() {
            return None;
        }
        at += 1;
    }
    let start = number_after(text, &mut at, b"bytes(")?;
    let end = number_after(text, &mut at, b"..")?;
    if text[at..].starts_with(b")") {
        Some((start, end))
    } else {
        None
    }
}

/// The decimal number that follows `before` at `at`, which is moved past it.
fn number_after(text: &[u8], at: &mut usize, before: &[u8]) -> Option<u32> {
    if !text[*at..].starts_with(before) {
        return None;
    }
    *at += before.len();
    let digits = *at;
    let mut value: u32 = 0;
    while *at < text.len() && text[*at].is_ascii_digit() {
        value = value.checked_mul(10)?.checked_add(u32::from(text[*at] - b'0'))?;
        *at += 1;
    }
    if *at == digits {
        None
    } else {
        Some(value)
    }
}

/// A group of the output under construction: its trees are the tail of the
/// shared tree stack from `trees`, its whole streams (an input group's
/// contents, parsed text) the tail of the shared stream stack from
/// `streams`. A run of trees goes to the host in one call, a stream is never
/// walked again.
struct Building {
    delimiter: Delimiter,
    span: Span,
    trees: usize,
    streams: usize,
}

/// The stacks of all groups open in the output.
struct Stacks {
    trees: Vec<TokenTree>,
    streams: Vec<TokenStream>,
}

impl Stacks {
    /// The trees from `start` as one stream, on the stream stack.
    fn flush_trees(&mut self, start: usize) {
        if self.trees.len() > start {
            let stream = TokenStream::from_iter(self.trees.drain(start..));
            self.streams.push(stream);
        }
    }

    /// The stream of a group whose pieces start at `building`: in as few host
    /// calls as its pieces allow, none for one whole stream, one for one run
    /// of trees.
    fn finish(&mut self, building: &Building) -> TokenStream {
        if self.streams.len() == building.streams {
            return TokenStream::from_iter(self.trees.drain(building.trees..));
        }
        self.flush_trees(building.trees);
        if self.streams.len() == building.streams + 1 {
            return self.streams.pop().unwrap();
        }
        TokenStream::from_iter(self.streams.drain(building.streams..))
    }
}

fn op_text<'a>(text: &'a str, op: &Instruction) -> &'a str {
    let start = op.text_offset as usize;
    &text[start..start + op.text_len as usize]
}

/// Replays the core's instructions into one stream; each group's stream is
/// built when the group closes.
/// The span of a new token: where it is located, resolved where the
/// instruction says (the error tokens' `::core` at the mixed site).
#[inline(always)]
fn new_token_span(tape: &Tape, op: &Instruction) -> Span {
    let span = tape.spans[op.span as usize];
    if op.resolution == RESOLVE_MIXED_SITE {
        span.resolved_at(Span::mixed_site())
    } else {
        span
    }
}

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
    let mut stacks = Stacks { trees: Vec::with_capacity(256), streams: Vec::new() };
    let mut open: Vec<Building> = Vec::with_capacity(32);
    let mut current = Building { delimiter: Delimiter::None, span: Span::call_site(), trees: 0, streams: 0 };
    let mut at = 0;
    while at < ops.len() {
        let op = &ops[at];
        at += 1;
        match op.op {
            OP_COPY => {
                let tree = tape.trees[op.other as usize].clone();
                stacks.trees.push(tree);
            }
            OP_PUNCT => {
                let ch = char::from_u32(op.ch).expect("corresponds: bad punctuation");
                let spacing = if op.spacing != 0 { Spacing::Joint } else { Spacing::Alone };
                let mut punct = Punct::new(ch, spacing);
                let span = new_token_span(tape, op);
                punct.set_span(span);
                stacks.trees.push(TokenTree::Punct(punct));
            }
            OP_IDENT => {
                let span = new_token_span(tape, op);
                let text = op_text(text, op);
                let ident = if op.raw != 0 { Ident::new_raw(text, span) } else { Ident::new(text, span) };
                stacks.trees.push(TokenTree::Ident(ident));
            }
            OP_LITERAL => {
                let mut literal: Literal = op_text(text, op).parse().expect("corresponds: bad literal");
                literal.set_span(tape.spans[op.span as usize]);
                stacks.trees.push(TokenTree::Literal(literal));
            }
            OP_STRING => {
                let mut literal = Literal::string(op_text(text, op));
                literal.set_span(tape.spans[op.span as usize]);
                stacks.trees.push(TokenTree::Literal(literal));
            }
            OP_EMPTY_STRING => {
                let parsed: TokenStream = "\"\"".parse().expect("corresponds: cannot parse \"\"");
                stacks.flush_trees(current.trees);
                stacks.streams.push(parsed);
            }
            OP_GROUP_BEGIN => {
                // A group of nothing but an input group's contents, the
                // common case, takes them without the stacks.
                let span = new_token_span(tape, op);
                let delimiter = delimiter_from(op.delimiter);
                if at + 1 < ops.len() && ops[at].op == OP_CONTENTS && ops[at + 1].op == OP_GROUP_END {
                    let stream = contents_of(tape, &ops[at]);
                    at += 2;
                    let mut group = Group::new(delimiter, stream);
                    group.set_span(span);
                    stacks.trees.push(TokenTree::Group(group));
                    continue;
                }
                let inner =
                    Building { delimiter, span, trees: stacks.trees.len(), streams: stacks.streams.len() };
                open.push(std::mem::replace(&mut current, inner));
            }
            OP_GROUP_END => {
                let stream = stacks.finish(&current);
                let mut group = Group::new(current.delimiter, stream);
                group.set_span(current.span);
                current = open.pop().expect("corresponds: unbalanced output");
                stacks.trees.push(TokenTree::Group(group));
            }
            OP_CONTENTS => {
                let stream = contents_of(tape, op);
                stacks.flush_trees(current.trees);
                stacks.streams.push(stream);
            }
            OP_JOIN => {
                // Span::join is not available on stable compilers.
                let span = tape.spans[op.span as usize];
                tape.spans.push(span);
            }
            _ => panic!("corresponds: unknown output instruction"),
        }
    }
    assert!(open.is_empty(), "corresponds: unbalanced output");
    stacks.finish(&current)
}

/// The contents of the input group the instruction names, as the host
/// holds them.
fn contents_of(tape: &Tape, op: &Instruction) -> TokenStream {
    match &tape.trees[op.other as usize] {
        TokenTree::Group(group) => group.stream(),
        _ => panic!("corresponds: contents of a token that is no group"),
    }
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

/// The input groups are left to the host, which frees every handle of an
/// expansion when the expansion ends: dropping them here would cost one host
/// call each. The other trees hold no resources.
fn release_input(mut tape: Tape) {
    unsafe { tape.trees.set_len(0) };
}

/// The core's output, released on every path, a panic included.
struct CoreOutput(Output);

impl Drop for CoreOutput {
    fn drop(&mut self) {
        unsafe { corresponds_release(&mut self.0) };
    }
}
