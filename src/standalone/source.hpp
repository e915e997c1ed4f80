// Source text positions and the token buffer that the stand-alone lexer fills.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "abi.h"
#include "tokens.hpp"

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

// A span as stored: byte offsets into the table's texts laid end to end.
struct SpanRange {
    uint32_t begin = 0, end = 0;
};

// The line and column of each byte offset of one text, kept as the start of
// each line and the place after each character beyond ASCII (and after a
// byte order mark, which takes no column), so that the text itself need not
// be kept.
class PositionTable {
public:
    explicit PositionTable(std::string_view text);
    SourcePosition at(uint32_t offset) const;

private:
    struct Mark {
        uint32_t offset, column;
    };
    std::vector<uint32_t> line_starts_;
    std::vector<Mark> marks_;
};

// The spans of lexed texts, 8 bytes each; line and column are worked out when
// a span is read. Each text lexed into the table is one segment, and a span's
// offsets count from the start of its own text.
class SpanTable {
public:
    SpanTable() { ranges_.push_back(SpanRange{}); }  // index 0: the call site

    SourceSpan operator[](uint32_t index) const { return resolve(ranges_[index]); }
    SpanRange range(uint32_t index) const { return ranges_[index]; }
    SourceSpan resolve(SpanRange range) const;
    size_t size() const { return ranges_.size(); }
    void reserve(size_t size) { ranges_.reserve(size); }
    void shrink_to_fit() { ranges_.shrink_to_fit(); }

    // Starts a segment: the spans pushed from now on lie in `text`.
    void begin_text(std::string_view text);
    void push_back(const SourceSpan& span);
    // Drops the spans from `size` on and the segments from `texts` on.
    void truncate(size_t size, size_t texts);
    size_t text_count() const { return segments_.size(); }
    // The offset where the current text starts, and where the next would.
    uint32_t text_base() const { return segments_.empty() ? 0 : segments_.back().base; }
    uint32_t next_base() const { return next_base_; }

private:
    struct Segment {
        uint32_t base;
        PositionTable positions;
    };
    std::vector<SpanRange> ranges_;
    std::vector<Segment> segments_;
    uint32_t next_base_ = 0;
};

// Lexed token trees in the layout of abi.h. A token's span fields index
// `spans`; spans[0] stands for the call site and is left for the caller to set.
struct LexedSource {
    std::vector<cr_token> tokens;
    std::string text;  // identifier and literal texts
    SpanTable spans;

    // A view over all tokens; valid while this object lives unchanged.
    TokenBuffer buffer() const;
};

}  // namespace corresponds::standalone
