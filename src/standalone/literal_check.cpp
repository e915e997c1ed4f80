/*
 * Walks the contents of one quoted literal from left to right and returns the first fault it
 * meets, or nothing. Each step takes one character or one escape: a backslash in a literal that is
 * not raw goes to a fresh EscapeReader, whose end() then tells where to go on, and everything else
 * goes to check_plain. Offsets in a fault are bytes into the contents, not into the source file.
 * The number of units in a character or byte literal is judged last.
 */
#include "standalone/literal_check.hpp"

#include "standalone/utf8.hpp"

namespace corresponds::standalone {
namespace {

bool is_raw(QuotedKind kind) {
    return kind == QuotedKind::RawString || kind == QuotedKind::RawByteString ||
           kind == QuotedKind::RawCString;
}
bool is_single(QuotedKind kind) { return kind == QuotedKind::Char || kind == QuotedKind::Byte; }
bool is_bytes(QuotedKind kind) {
    return kind == QuotedKind::Byte || kind == QuotedKind::ByteString ||
           kind == QuotedKind::RawByteString;
}
bool is_c_string(QuotedKind kind) {
    return kind == QuotedKind::CString || kind == QuotedKind::RawCString;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string quoted(char32_t c) {
    std::string text = "`";
    append_utf8(text, c);
    return text + "`";
}

// Reads one escape; `at` is just past its backslash and moves past the escape.
class EscapeReader {
public:
    EscapeReader(QuotedKind kind, std::string_view contents, size_t start)
        : kind_(kind), contents_(contents), start_(start), at_(start + 1) {}

    size_t end() const { return at_; }

    std::optional<LiteralFault> read() {
        if (at_ >= contents_.size()) return fault("unterminated escape");
        const char letter = contents_[at_++];
        switch (letter) {
            case 'n':
            case 'r':
            case 't':
            case '\\':
            case '\'':
            case '"': return std::nullopt;
            case '0': return null_check(0);
            case 'x': return read_hex();
            case 'u': return read_unicode();
            case '\n': return continuation();
            case '\r':
                if (at_ < contents_.size() && contents_[at_] == '\n') {
                    ++at_;
                    return continuation();
                }
                break;
            default: break;
        }
        // At the escaped character, as rustc points.
        const Utf8Char escaped = decode_utf8(contents_, start_ + 1);
        // `at_` has moved by one byte only, which may lie inside a longer character, so the
        // character is decoded again from `start_ + 1` and reported with its full length.
        return LiteralFault{"unknown character escape: " + quoted(escaped.value), start_ + 1,
                            escaped.length};
    }

private:
    // The span runs from the backslash to `at_`, so how far `at_` has moved before the call
    // decides the length: `\xFF` in a string gives 4 bytes.
    std::optional<LiteralFault> fault(std::string message) const {
        return LiteralFault{std::move(message), start_, at_ - start_};
    }

    // At the character at `at_`, which the message names.
    std::optional<LiteralFault> fault_at_character(const char* message) const {
        const Utf8Char c = decode_utf8(contents_, at_);
        return LiteralFault{message + quoted(c.value), at_, c.length};
    }

    std::optional<LiteralFault> null_check(uint32_t value) const {
        if (value == 0 && is_c_string(kind_)) {
            return fault("null characters in C string literals are not supported");
        }
        return std::nullopt;
    }

    // Only the backslash and the line end are consumed; whitespace that starts the next line comes
    // back to check_literal_contents as plain characters.
    std::optional<LiteralFault> continuation() const {
        if (is_single(kind_)) return fault("unknown character escape: `\\n`");
        return std::nullopt;
    }

    std::optional<LiteralFault> read_hex() {
        uint32_t value = 0;
        for (int digit = 0; digit < 2; ++digit) {
            if (at_ >= contents_.size()) return fault("numeric character escape is too short");
            const int nibble = hex_value(contents_[at_]);
            if (nibble < 0)
                return fault_at_character("invalid character in numeric character escape: ");
            ++at_;
            value = value * 16 + static_cast<uint32_t>(nibble);
        }
        // `\x80` is 8 * 16 + 0 = 128: accepted in `b"..."` and `c"..."`, but out of range in
        // `"..."` and `'...'`, which stop at 0x7F.
        const bool bytes = is_bytes(kind_) || is_c_string(kind_);
        if (!bytes && value > 0x7F) return fault("out of range hex escape");
        return null_check(value);
    }

    std::optional<LiteralFault> read_unicode() {
        if (is_bytes(kind_)) return fault("unicode escape in byte string");
        if (at_ >= contents_.size() || contents_[at_] != '{') {
            return fault("incorrect unicode escape sequence");
        }
        ++at_;
        uint32_t value = 0;
        int digits = 0;
        for (;; ++at_) {
            if (at_ >= contents_.size()) return fault("unterminated unicode escape");
            const char c = contents_[at_];
            if (c == '}') break;
            if (c == '_' && digits == 0) {
                return LiteralFault{"invalid start of unicode escape: `_`", at_, 1};
            }
            if (c == '_') continue;
            const int nibble = hex_value(c);
            if (nibble < 0) return fault_at_character("invalid character in unicode escape: ");
            // Six digits keep `value` at or below 0xFFFFFF, so the multiplication cannot overflow.
            // Leading zeros count towards the six.
            if (++digits > 6) return fault("overlong unicode escape");
            value = value * 16 + static_cast<uint32_t>(nibble);
        }
        // The closing brace is passed first, so that the faults below cover the whole escape.
        ++at_;
        if (digits == 0) return fault("empty unicode escape");
        // Surrogates lie below the upper limit but are no Unicode scalar values, which is what a
        // Rust `char` holds.
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return fault("invalid unicode character escape");
        }
        return null_check(value);
    }

    QuotedKind kind_;
    std::string_view contents_;
    size_t start_;
    size_t at_;
};

// A character written as itself.
std::optional<LiteralFault> check_plain(QuotedKind kind, char32_t c, size_t offset, size_t length) {
    if (is_single(kind)) {
        const char* escape = c == U'\''   ? "\\'"
                             : c == U'\n' ? "\\n"
                             : c == U'\r' ? "\\r"
                             : c == U'\t' ? "\\t"
                                          : nullptr;
        if (escape) {
            return LiteralFault{std::string("character constant must be escaped: `") + escape + "`",
                                offset, length};
        }
    }
    if (is_bytes(kind) && c >= 0x80) {
        const char* what = kind == QuotedKind::Byte         ? "byte literal"
                           : kind == QuotedKind::ByteString ? "byte string literal"
                                                            : "raw byte string literal";
        return LiteralFault{std::string("non-ASCII character in ") + what, offset, length};
    }
    // Raw C strings have no escapes, so for them this is the one test that finds a null.
    if (is_c_string(kind) && c == 0) {
        return LiteralFault{"null characters in C string literals are not supported", offset,
                            length};
    }
    return std::nullopt;
}

}  // namespace

std::optional<LiteralFault> check_literal_contents(QuotedKind kind, std::string_view contents) {
    size_t units = 0;
    for (size_t at = 0; at < contents.size(); ++units) {
        const Utf8Char c = decode_utf8(contents, at);
        if (c.value == U'\\' && !is_raw(kind)) {
            EscapeReader escape(kind, contents, at);
            if (std::optional<LiteralFault> fault = escape.read()) return fault;
            at = escape.end();
        } else {
            if (std::optional<LiteralFault> fault = check_plain(kind, c.value, at, c.length)) {
                return fault;
            }
            at += c.length;
        }
    }
    // Reached only when each unit has passed by itself, so `'\qab'` reports the unknown escape and
    // not the count.
    if (is_single(kind) && units != 1) {
        return LiteralFault{units == 0 ? "empty character literal"
                                       : "character literal may only contain one codepoint",
                            0, contents.size(), true};
    }
    return std::nullopt;
}

}  // namespace corresponds::standalone
