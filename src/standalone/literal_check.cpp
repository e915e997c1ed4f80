/*
 * Walks the text between a literal's quotes from left to right and returns the first fault it
 * meets, placed by byte offset within that text. A backslash in a kind that is not raw starts a
 * fresh EscapeReader, whose end position tells the walk where to go on; other characters go
 * through the plain check. Each escape or character counts as one unit, and for character and byte
 * literals the count is judged last, once the units themselves have passed.
 */
#include "standalone/literal_check.hpp"

#include "standalone/messages.hpp"
#include "standalone/utf8.hpp"

namespace corresponds::standalone {
namespace {

namespace msg = messages::standalone;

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

std::string character_text(char32_t c) {
    std::string text;
    append_utf8(text, c);
    return text;
}

// Reads one escape; `at` is just past its backslash and moves past the escape.
class EscapeReader {
public:
    // `start` is the index of the backslash itself. `start_` keeps it, so that a fault can span
    // the escape from its beginning, while `at_` moves on.
    EscapeReader(QuotedKind kind, std::string_view contents, size_t start)
        : kind_(kind), contents_(contents), start_(start), at_(start + 1) {}

    // Only a resume position once read() has returned no fault; after a fault it may stand in the
    // middle of the escape.
    size_t end() const { return at_; }

    std::optional<LiteralFault> read() {
        if (at_ >= contents_.size()) return fault(msg::unterminated_escape);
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
        // `letter` is a single byte, so the character is decoded anew to cover all its bytes: a
        // backslash before `é` gives a fault of length 2, one past the backslash.
        return LiteralFault{msg::unknown_escape(character_text(escaped.value)), start_ + 1, escaped.length};
    }

private:
    // Spans from the backslash to `at_`, so how far a caller has advanced decides the length: an
    // out-of-range `\xFF` is reported with length 4.
    std::optional<LiteralFault> fault(std::string_view message) const {
        return LiteralFault{std::string(message), start_, at_ - start_};
    }

    // At the character at `at_`, which the message names.
    std::optional<LiteralFault> fault_at_character(std::string (*message)(std::string_view)) const {
        const Utf8Char c = decode_utf8(contents_, at_);
        return LiteralFault{message(character_text(c.value)), at_, c.length};
    }

    std::optional<LiteralFault> null_check(uint32_t value) const {
        if (value == 0 && is_c_string(kind_)) {
            return fault(msg::nul_in_c_string);
        }
        return std::nullopt;
    }

    // A backslash before a line break continues a string but is no character, so single-character
    // kinds refuse it. Indentation on the next line is left to the main loop as plain characters.
    std::optional<LiteralFault> continuation() const {
        if (is_single(kind_)) return fault(msg::unknown_escape("\\n"));
        return std::nullopt;
    }

    std::optional<LiteralFault> read_hex() {
        uint32_t value = 0;
        for (int digit = 0; digit < 2; ++digit) {
            if (at_ >= contents_.size()) return fault(msg::short_numeric_escape);
            const int nibble = hex_value(contents_[at_]);
            if (nibble < 0) return fault_at_character(msg::invalid_in_numeric_escape);
            ++at_;
            value = value * 16 + static_cast<uint32_t>(nibble);
        }
        // Byte and C strings take any byte value, the other kinds only ASCII: `\x80` is 8 * 16 + 0
        // = 128, accepted in `b"…"` and `c"…"` but out of range in `"…"`.
        const bool bytes = is_bytes(kind_) || is_c_string(kind_);
        if (!bytes && value > 0x7F) return fault(msg::hex_escape_out_of_range);
        return null_check(value);
    }

    std::optional<LiteralFault> read_unicode() {
        if (is_bytes(kind_)) return fault(msg::unicode_escape_in_bytes);
        if (at_ >= contents_.size() || contents_[at_] != '{') {
            return fault(msg::incorrect_unicode_escape);
        }
        ++at_;
        uint32_t value = 0;
        int digits = 0;
        for (;; ++at_) {
            if (at_ >= contents_.size()) return fault(msg::unterminated_unicode_escape);
            const char c = contents_[at_];
            if (c == '}') break;
            if (c == '_' && digits == 0) {
                return LiteralFault{std::string(msg::unicode_escape_starts_with_underscore), at_, 1};
            }
            if (c == '_') continue;
            const int nibble = hex_value(c);
            if (nibble < 0) return fault_at_character(msg::invalid_in_unicode_escape);
            if (++digits > 6) return fault(msg::overlong_unicode_escape);
            value = value * 16 + static_cast<uint32_t>(nibble);
        }
        ++at_;
        if (digits == 0) return fault(msg::empty_unicode_escape);
        // Surrogates and values above 0x10FFFF are not Unicode scalar values, which is all a Rust
        // `char` can hold.
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return fault(msg::invalid_unicode_escape);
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
            return LiteralFault{msg::must_be_escaped(escape), offset, length};
        }
    }
    // Concerns characters written directly; a byte above 0x7F can still be given as a `\x` escape,
    // which does not come through here.
    if (is_bytes(kind) && c >= 0x80) {
        const char* what = kind == QuotedKind::Byte         ? "byte literal"
                           : kind == QuotedKind::ByteString ? "byte string literal"
                                                            : "raw byte string literal";
        return LiteralFault{msg::non_ascii_in(what), offset, length};
    }
    if (is_c_string(kind) && c == 0) {
        return LiteralFault{std::string(msg::nul_in_c_string), offset, length};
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
    // Counts code points, not what the reader sees as one character: a letter followed by a
    // combining accent makes two units and is refused. The fault covers the whole contents and
    // sets `whole`.
    if (is_single(kind) && units != 1) {
        return LiteralFault{std::string(units == 0 ? msg::empty_character : msg::character_of_many_codepoints), 0,
                            contents.size(), true};
    }
    return std::nullopt;
}

}  // namespace corresponds::standalone
