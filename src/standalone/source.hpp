// Source text positions and the token buffer that the stand-alone lexer fills.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/abi.h"
#include "host/tokens.hpp"

namespace corresponds::standalone {

// A place in source text: byte offset, line from 1, column from 1 counted in
// characters (Unicode scalar values), as rustc's diagnostics count them.
struct SourcePosition {
    uint32_t offset = 0;
    uint32_t line = 1;
    uint32_t column = 1;
};

// A byte range of source text with the line and column of both ends; the end
// column is the column just after the last character.
struct SourceSpan {
    uint32_t begin = 0, end = 0;
    uint32_t line = 1, column = 1, end_line = 1, end_column = 1;

    static SourceSpan between(SourcePosition start, SourcePosition stop);
    SourcePosition start() const { return {begin, line, column}; }
    SourcePosition stop() const { return {end, end_line, end_column}; }
    friend bool operator==(const SourceSpan&, const SourceSpan&) = default;
};

// Lexed token trees in the layout of abi.h. A token's span fields index
// `spans`; spans[0] stands for the call site and is left for the caller to set.
struct LexedSource {
    std::vector<cr_token> tokens;
    std::string text;  // identifier and literal texts
    std::vector<SourceSpan> spans{SourceSpan{}};

    // A view over all tokens; valid while this object lives unchanged.
    TokenBuffer buffer() const;
};

}  // namespace corresponds::standalone
