// Runs the expansion on source text, as the compiler would call the macro for
// every item that carries `#[corresponds…]` (see item_scan.hpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "expand.hpp"
#include "host/tokens.hpp"
#include "standalone/source.hpp"

namespace corresponds::standalone {

// One token of an expansion's result, in pre-order: a group's contents follow
// it and `end` is the index just past them.
struct OutputToken {
    TokenKind kind = TokenKind::Punct;
    Delimiter delimiter = Delimiter::None;
    Spacing spacing = Spacing::Alone;
    char32_t ch = 0;
    std::string text;  // identifier text form, literal source text
    SourceSpan span, open, close;
    uint32_t end = 0;
};

struct ErrorMessage {
    std::string text;
    SourceSpan start, end;
};

struct Expansion {
    uint32_t line = 0;  // the attribute's line
    std::vector<OutputToken> tokens;  // the result, when no error was reported
    // The messages of the error tokens, when the result is one compile error.
    std::vector<ErrorMessage> errors;
    // For a listing: the function's Rust path as far as the file shows it
    // (`Buffer::len`), and the C name it links (the argument without `r#`).
    std::string rust_path;
    std::string c_name;
    bool ok() const { return errors.empty(); }
};

// The expansions of a lexed file, in the file order of their attributes.
std::vector<Expansion> expand_items(const LexedSource& source, const ReadOptions& options = {});

}  // namespace corresponds::standalone
