// UTF-8 decoding and encoding for source text and literal values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corresponds::standalone {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Utf8Char {
    char32_t value;   // kReplacementCharacter when not valid
    uint32_t length;  // bytes consumed, at least 1
    bool valid;
};

// Decodes the character at `offset` (< text.size()). An ill-formed sequence
// yields U+FFFD and consumes its maximal valid prefix (at least one byte), the
// way Rust's `String::from_utf8_lossy` does.
inline Utf8Char decode_utf8(std::string_view text, size_t offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    if (lead < 0x80) return {lead, 1, true};
    uint32_t continuations = 0;
    char32_t value = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuations = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuations = 3;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return {kReplacementCharacter, 1, false};
    }
    uint32_t length = 1;
    for (; length <= continuations; ++length) {
        if (offset + length >= text.size()) return {kReplacementCharacter, length, false};
        const auto byte = static_cast<unsigned char>(text[offset + length]);
        if (byte < low || byte > high) return {kReplacementCharacter, length, false};
        low = 0x80;
        high = 0xBF;
        value = (value << 6) | (byte & 0x3F);
    }
    return {value, length, true};
}

// Appends the UTF-8 form of the scalar value `c`.
inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace corresponds::standalone
