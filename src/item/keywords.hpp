// Keyword tables of the item grammar (the argument's table is REJECTED_WORDS).
#pragma once

#include <cstddef>

#include "tokens.hpp"

namespace corresponds {

// Keywords that stand as path segments although they are no identifiers.
inline constexpr Array<Str, 4> PATH_SEGMENT_KEYWORDS = {"super", "self", "Self", "crate"};

// The word before the parentheses of an unsafe attribute, `#[unsafe(…)]`.
inline constexpr Str UNSAFE_ATTRIBUTE_KEYWORD = "unsafe";

// What `pub(…)` may hold as its one word.
inline constexpr Array<Str, 3> VISIBILITY_RESTRICTIONS = {"crate", "self", "super"};

// Expressions: keywords that begin one (besides the path keywords above).
inline constexpr Array<Str, 17> EXPRESSION_KEYWORDS = {
    "async", "break", "const",  "continue", "false", "for",   "if",    "let", "loop",
    "match", "move",  "return", "true",     "unsafe", "while", "yield", "_"};

// Expressions: keywords that begin a block-like or control-flow form.
inline constexpr Array<Str, 12> EXPRESSION_CONTROL_KEYWORDS = {
    "if", "match", "loop", "while", "for", "unsafe", "const", "return", "break", "continue", "yield", "let"};

// Keywords that begin a pattern of their own (paths begin with the path
// segment keywords): wildcard, `box`, inline `const`, bindings, booleans.
inline constexpr Array<Str, 7> PATTERN_KEYWORDS = {"_", "box", "const", "ref", "mut", "true", "false"};
// Statements: `let`, the `else` of `let … else`, and the reserved word that
// edition-2015 code still calls as a macro, `try!(…)`.
inline constexpr Str LET_KEYWORD = "let";
inline constexpr Str ELSE_KEYWORD = "else";
inline constexpr Str TRY_MACRO_NAME = "try";

// Reserved words from edition 2018 on: identifiers on edition 2015 where
// their keyword cannot stand (`dyn Trait` is a type there too).
inline constexpr Array<Str, 4> EDITION_2015_IDENTIFIERS = {"async", "await", "dyn", "try"};

// An identifier whose text is one of the `count` words (out of line: one
// copy of the search for every table).
bool is_ident_among(const TokenTree& tree, const Str* words, size_t count);

template <size_t N>
bool is_ident_in(const TokenTree& tree, const Array<Str, N>& words) {
    return is_ident_among(tree, words.data(), N);
}

// Nested items: words that begin an item wherever a statement starts with
// them, and what may follow `unsafe` and `async` there (a qualifier out of
// order, as in `async const fn`, still begins an item that then fails).
inline constexpr Array<Str, 10> ITEM_KEYWORDS = {
    "pub", "fn", "extern", "struct", "enum", "trait", "impl", "mod", "use", "type"};
inline constexpr Array<Str, 9> AFTER_UNSAFE_KEYWORDS = {"fn",  "impl",  "trait", "auto",  "extern",
                                                                          "mod", "const", "async", "static"};
inline constexpr Array<Str, 5> AFTER_ASYNC_KEYWORDS = {"fn", "unsafe", "extern", "const", "async"};

}  // namespace corresponds
