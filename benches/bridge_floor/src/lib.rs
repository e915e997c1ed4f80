//! The floor that the bridge allows: the macro's own bridge (src/host/bridge.rs)
//! around a core that checks nothing. It writes the three documentation
//! attributes as the core writes them, then the item token for token with
//! every group rebuilt and a group without nested groups given back as the
//! input contents, as the core writes an item it has read. What ours costs
//! above this is the core's reading.
use proc_macro::TokenStream;

#[path = "../../../src/host/bridge.rs"]
#[allow(dead_code)]
mod bridge;

#[proc_macro_attribute]
pub fn corresponds(argument: TokenStream, item: TokenStream) -> TokenStream {
    bridge::expand(argument, item)
}

use bridge::{
    Input, InputToken, Instruction, Output, KIND_GROUP, OP_CONTENTS, OP_COPY, OP_EMPTY_STRING, OP_GROUP_BEGIN, OP_GROUP_END,
    OP_IDENT, OP_PUNCT, OP_STRING,
};

// Delimiter codes of abi.h.
const PARENTHESIS: u8 = 0;
const BRACKET: u8 = 2;

struct Tape {
    ops: Vec<Instruction>,
    text: String,
}

impl Tape {
    fn op(&mut self, op: u8, other: u32) -> &mut Instruction {
        self.ops.push(Instruction {
            op,
            delimiter: 0,
            spacing: 0,
            raw: 0,
            resolution: 0,
            ch: 0,
            span: 0,
            other,
            text_offset: 0,
            text_len: 0,
        });
        self.ops.last_mut().unwrap()
    }

    fn text_op(&mut self, op: u8, text: &str) {
        let offset = self.text.len() as u32;
        self.text.push_str(text);
        let instruction = self.op(op, 0);
        instruction.text_offset = offset;
        instruction.text_len = text.len() as u32;
    }

    fn punct(&mut self, ch: char) {
        self.op(OP_PUNCT, 0).ch = ch as u32;
    }

    fn begin(&mut self, delimiter: u8, group: u32) {
        self.op(OP_GROUP_BEGIN, group).delimiter = delimiter;
    }

    /// `#[doc = ""] #[doc = "LINE"] #[doc(alias = "NAME")]`, as the core writes them.
    fn attributes(&mut self, name: &str) {
        self.punct('#');
        self.begin(BRACKET, 0);
        self.text_op(OP_IDENT, "doc");
        self.punct('=');
        self.op(OP_EMPTY_STRING, 0);
        self.op(OP_GROUP_END, 0);
        self.punct('#');
        self.begin(BRACKET, 0);
        self.text_op(OP_IDENT, "doc");
        self.punct('=');
        let line = format!("This corresponds to [`{0}`](https://man.example.org/docs/manmaster/man3/{0}.html).", name);
        self.text_op(OP_STRING, &line);
        self.op(OP_GROUP_END, 0);
        self.punct('#');
        self.begin(BRACKET, 0);
        self.text_op(OP_IDENT, "doc");
        self.begin(PARENTHESIS, 0);
        self.text_op(OP_IDENT, "alias");
        self.punct('=');
        self.text_op(OP_STRING, name);
        self.op(OP_GROUP_END, 0);
        self.op(OP_GROUP_END, 0);
    }

    /// The tokens [start, end) written back, groups rebuilt.
    fn item(&mut self, tokens: &[InputToken], start: usize, end: usize) {
        let mut open: Vec<usize> = Vec::new();
        let mut at = start;
        while at < end {
            while open.last() == Some(&at) {
                open.pop();
                self.op(OP_GROUP_END, 0);
            }
            let token = &tokens[at];
            if token.kind != KIND_GROUP {
                self.op(OP_COPY, at as u32);
                at += 1;
                continue;
            }
            self.begin(token.delimiter, at as u32);
            let inner_end = token.end as usize;
            let leaf = (at + 1..inner_end).all(|inner| tokens[inner].kind != KIND_GROUP);
            if leaf {
                if inner_end > at + 1 {
                    self.op(OP_CONTENTS, at as u32);
                }
                self.op(OP_GROUP_END, 0);
                at = inner_end;
            } else {
                open.push(inner_end);
                at += 1;
            }
        }
        for _ in open {
            self.op(OP_GROUP_END, 0);
        }
    }
}

#[no_mangle]
extern "C" fn corresponds_expand(input: *const Input, output: *mut Output) {
    let input = unsafe { &*input };
    let tokens = unsafe { std::slice::from_raw_parts(input.tokens, input.token_count as usize) };
    let text = unsafe { std::slice::from_raw_parts(input.text, input.text_len) };
    let name = &tokens[0];
    let name = std::str::from_utf8(&text[name.text_offset as usize..(name.text_offset + name.text_len) as usize]).unwrap();
    let mut tape = Box::new(Tape { ops: Vec::with_capacity(256), text: String::with_capacity(256) });
    tape.attributes(name);
    tape.item(tokens, input.argument_len as usize, tokens.len());
    let output = unsafe { &mut *output };
    output.ops = tape.ops.as_ptr();
    output.op_count = tape.ops.len();
    output.text = tape.text.as_ptr();
    output.text_len = tape.text.len();
    output.failure = std::ptr::null();
    output.failure_len = 0;
    output.owner = Box::into_raw(tape) as *mut u8;
}

#[no_mangle]
extern "C" fn corresponds_release(output: *mut Output) {
    let output = unsafe { &mut *output };
    if !output.owner.is_null() {
        drop(unsafe { Box::from_raw(output.owner as *mut Tape) });
        output.owner = std::ptr::null_mut();
    }
}
