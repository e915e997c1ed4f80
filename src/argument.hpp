// The attribute's argument: exactly one identifier that is no reserved word.
#pragma once

#include <cstddef>

#include "diagnostic.hpp"
#include "tokens.hpp"

namespace corresponds {

// Words refused as an identifier, compared with the text form byte for byte.
// Every entry but "_" is a strict or reserved keyword; weak keywords are not.
inline constexpr Array<Str, 52> REJECTED_WORDS = {
    "_",      "abstract", "as",       "async",   "await",  "become",  "box",    "break",
    "const",  "continue", "crate",    "do",      "dyn",    "else",    "enum",   "extern",
    "false",  "final",    "fn",       "for",     "if",     "impl",    "in",     "let",
    "loop",   "macro",    "match",    "mod",     "move",   "mut",     "override", "priv",
    "pub",    "ref",      "return",   "Self",    "self",   "static",  "struct", "super",
    "trait",  "true",     "try",      "type",    "typeof", "unsafe",  "unsized", "use",
    "virtual", "where",   "while",    "yield",
};

bool is_rejected_word(Str text_form);

// Whether `text` is one of the `count` words: the lengths first, which
// tells most words apart without comparing their bytes.
bool is_word_among(Str text, const Str* words, size_t count);

Result<Ident> read_argument(const TokenStream& argument);

}  // namespace corresponds
