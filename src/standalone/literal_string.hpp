// String literal source texts as rustc writes them.
#pragma once

#include <string>
#include <string_view>

namespace corresponds::standalone {

// The source text of `proc_macro::Literal::string(value)`: `value` between
// double quotes, escaped as Rust's `{:?}` escapes a string: \0 \t \n \r \" \\,
// `\u{hex}` for characters that are not printable or are grapheme extenders,
// everything else (the single quote included) as it is. Ill-formed UTF-8 is
// read as U+FFFD.
std::string escape_string_literal(std::string_view value);

// The source text of the string literal that rustc hands a macro for a doc
// comment with body `body`: as above, but the single quote is escaped too
// (`char::escape_debug` applied to every character).
std::string doc_comment_literal(std::string_view body);

// `\u{hex}`: lowercase hexadecimal without leading zeros.
std::string unicode_escape(char32_t c);

}  // namespace corresponds::standalone
