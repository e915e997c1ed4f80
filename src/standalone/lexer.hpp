// A lexer from Rust source text to the token trees that rustc hands a
// procedural macro, with byte-offset, line and column spans.
//
// Tokens follow rustc's lexer for the edition given (2021 by default): punctuation one character per
// token, joint when the next token is punctuation written right after it; a
// lifetime as a joint `'` and an identifier, both with the lifetime's span;
// literals with their exact source text and suffix; doc comments as
// `#[doc = "..."]` / `#![doc = "..."]` tokens that all carry the comment's span.
// A leading byte order mark and a shebang line are skipped. Byte offsets are
// into the text as given (CR LF counts two bytes), lines and columns as rustc
// reports them.
//
// Identifiers, raw identifiers and lifetime names are read by XID_Start (or
// `_`) and XID_Continue and handed over in NFC, as rustc interns them; the
// Unicode data is that of identifier_tables.inc (Unicode 16.0, while rustc
// 1.95 reads identifiers by 17.0, whose new characters are not yet
// identifier characters here). A character that cannot start a token is an
// "unknown start of token"; a word with an emoji is read on, like rustc, and
// reported as an identifier that contains emoji unless an error follows.
//
// Editions differ in reserved syntax only. Before 2021 a word right before
// `#`, `"` or `'` is no reserved prefix but an identifier (`impl#x` is three
// tokens), a lifetime may be followed by `#`, `c"…"` is `c` and a string, and
// `'r#a` is the lifetime `'r`, `#` and `a`. From 2024, `#"…"#` and `##` are
// reserved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "standalone/source.hpp"

namespace corresponds::standalone {

enum class Edition { Rust2015, Rust2018, Rust2021, Rust2024 };

// "2015" to "2024"; none for anything else.
std::optional<Edition> parse_edition(std::string_view text);

struct LexError {
    std::string message;
    SourceSpan span;
};

struct LexResult {
    LexedSource source;  // holds no tokens when `error` is set
    std::optional<LexError> error;
    bool ok() const { return !error.has_value(); }
};

// Lexes `text` into a fresh buffer.
LexResult lex(std::string_view text, Edition edition = Edition::Rust2021);

// Appends the token trees of `text` after those already in `out`, so that one
// buffer can hold an attribute's argument followed by its item. Spans of the
// new tokens count from the start of `text`. On failure `out` is unchanged.
std::optional<LexError> lex_append(LexedSource& out, std::string_view text, Edition edition = Edition::Rust2021);

}  // namespace corresponds::standalone
