/*
 * Walks a source's bytes once, keeping the line number and line start, and stops at the first
 * sequence that decode_utf8 rejects. The column is worked out only then, by decoding that line
 * again up to the bad byte. The result carries the position and the ready-made label and note
 * texts; well-formed text gives none.
 */
#include "standalone/invalid_utf8.hpp"

#include "standalone/messages.hpp"
#include "standalone/utf8.hpp"

namespace corresponds::standalone {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// rustc's words for the `length` bytes at `offset`.
std::string describe(std::string_view text, size_t offset, size_t length) {
    // The cast keeps bytes from 0x80 up positive where char is signed: 0xE9 prints as 233, not
    // -23.
    const auto byte = [&](size_t at) { return std::to_string(static_cast<unsigned char>(text[at])); };
    if (length == 1) return messages::standalone::bad_byte(byte(offset));
    std::string list;
    for (size_t at = offset; at < offset + length; ++at) list += (at > offset ? ", " : "") + byte(at);
    return messages::standalone::bad_bytes(list);
}

std::string at_byte(size_t offset) { return messages::standalone::bad_byte_at(std::to_string(offset)); }

}  // namespace

std::optional<InvalidUtf8> find_invalid_utf8(std::string_view text) {
    const size_t first = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    size_t line_start = first;
    uint32_t line = 1;
    for (size_t at = first; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {  // ASCII, most of every source, at once
            if (text[at++] == '\n') {
                ++line;
                line_start = at;
            }
            continue;
        }
        const Utf8Char c = decode_utf8(text, at);
        if (c.valid) {
            at += c.length;
            if (c.value == '\n') {
                ++line;
                line_start = at;
            }
            continue;
        }
        // Every byte before is well formed: the column counts characters.
        uint32_t column = 1;
        // Counts characters, not bytes: after `// caf` the column is 7, and a two-byte character
        // adds one.
        for (size_t before = line_start; before < at; before += decode_utf8(text, before).length) ++column;
        InvalidUtf8 invalid;
        invalid.at.begin = invalid.at.end = static_cast<uint32_t>(at);
        invalid.at.line = invalid.at.end_line = line;
        invalid.at.column = invalid.at.end_column = column;
        invalid.length = c.length;
        // A sequence that only the end cuts short has no length of its own to rustc.
        const bool cut_short = at + c.length >= text.size() && static_cast<unsigned char>(text[at]) >= 0xC2 &&
                               static_cast<unsigned char>(text[at]) <= 0xF4;
        // A final 0xFF can start no sequence, so it is described by value instead.
        invalid.label = cut_short ? at_byte(at) : describe(text, at, c.length);
        invalid.note = at_byte(at);
        invalid.at_start = at == first;
        return invalid;
    }
    // Also reached for empty text or a lone byte order mark.
    return std::nullopt;
}

}  // namespace corresponds::standalone
