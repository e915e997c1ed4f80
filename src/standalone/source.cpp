/*
 * Turns byte offsets into lines and columns when a span is read, so a stored span is just two
 * offsets. PositionTable scans a text once and can then place offsets without it; SpanTable gives
 * each text its own stretch of one shared offset range and finds the stretch again by binary
 * search. begin_text must come before the push_back calls for that text, because push_back adds
 * the base of the newest segment.
 */
#include "standalone/source.hpp"

#include <algorithm>

namespace corresponds::standalone {

SourceSpan SourceSpan::between(SourcePosition start, SourcePosition stop) {
    return SourceSpan{start.offset, stop.offset, start.line, start.column, stop.line, stop.column};
}

PositionTable::PositionTable(std::string_view text) : line_starts_{0} {
    uint32_t column = 1;  // of the byte at `offset`
    for (uint32_t offset = 0; offset < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[offset]);
        if (byte < 0x80) {
            ++offset;
            ++column;
            if (byte == '\n') {
                line_starts_.push_back(offset);
                column = 1;
            }
            continue;
        }
        // The lead byte alone gives the length, so the text has to be well-formed UTF-8.
        const uint32_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        const bool byte_order_mark = offset == 0 && text.substr(0, 3) == "\xEF\xBB\xBF";
        offset += length;
        if (!byte_order_mark) ++column;
        marks_.push_back(Mark{offset, column});
    }
}

SourcePosition PositionTable::at(uint32_t offset) const {
    // line_starts_ always holds 0, so upper_bound never returns begin() and stepping back one is
    // valid.
    const auto line = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset) - 1;
    const auto mark = std::upper_bound(marks_.begin(), marks_.end(), offset,
                                       [](uint32_t at, const Mark& m) { return at < m.offset; });
    SourcePosition position{offset, static_cast<uint32_t>(line - line_starts_.begin()) + 1, 1 + (offset - *line)};
    // A mark from an earlier line says nothing about this one. After the line's last mark before
    // `offset` all bytes are ASCII, so bytes count as columns: in "éa" the mark is offset 2,
    // column 2, and offset 3 gives column 2 + (3 - 2) = 3.
    if (mark != marks_.begin() && std::prev(mark)->offset >= *line) {
        position.column = std::prev(mark)->column + (offset - std::prev(mark)->offset);
    }
    return position;
}

SourceSpan SpanTable::resolve(SpanRange range) const {
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), range.begin,
                                        [](uint32_t at, const Segment& s) { return at < s.base; });
    if (after == segments_.begin()) return SourceSpan{range.begin, range.end, 1, 1 + range.begin, 1, 1 + range.end};
    const Segment& segment = *std::prev(after);
    return SourceSpan::between(segment.positions.at(range.begin - segment.base),
                               segment.positions.at(range.end - segment.base));
}

void SpanTable::begin_text(std::string_view text) {
    segments_.push_back(Segment{next_base_, PositionTable(text)});
    // A 5-byte text at base 0 takes offsets 0 to 5 and the next starts at 6, so a span ending at 5
    // still resolves in the first text.
    next_base_ += static_cast<uint32_t>(text.size()) + 1;  // apart, so that an end is not the next text's start
}

void SpanTable::push_back(const SourceSpan& span) {
    const uint32_t base = text_base();
    ranges_.push_back(SpanRange{base + span.begin, base + span.end});
}

void SpanTable::truncate(size_t size, size_t texts) {
    ranges_.resize(size);
    if (texts < segments_.size()) {
        // The next text reuses the base of the first dropped segment, which keeps bases ascending
        // for the search in resolve.
        next_base_ = segments_[texts].base;
        segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(texts), segments_.end());
    }
}

TokenBuffer LexedSource::buffer() const {
    return TokenBuffer(tokens.data(), static_cast<uint32_t>(tokens.size()), text,
                       static_cast<uint32_t>(spans.size()));
}

}  // namespace corresponds::standalone
