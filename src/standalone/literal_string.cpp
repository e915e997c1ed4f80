/*
 * Turns a text value into the source of a Rust string literal, decoding it character by character
 * and escaping what cannot stand as it is. Both kinds of literal share one quoting routine and
 * differ only in whether the single quote is escaped.
 */
#include "standalone/literal_string.hpp"

#include "standalone/unicode.hpp"
#include "standalone/utf8.hpp"

namespace corresponds::standalone {
namespace {

// `c` escaped as `char::escape_debug` escapes it, but the single quote only
// when `escape_single_quote` is set.
void append_escaped_char(std::string& out, char32_t c, bool escape_single_quote) {
    switch (c) {
        case U'\0': out += "\\0"; return;
        case U'\t': out += "\\t"; return;
        case U'\n': out += "\\n"; return;
        case U'\r': out += "\\r"; return;
        case U'"': out += "\\\""; return;
        case U'\\': out += "\\\\"; return;
        case U'\'': out += escape_single_quote ? "\\'" : "'"; return;
        default: break;
    }
    if (is_debug_escaped(c)) {
        out += unicode_escape(c);
    } else {
        append_utf8(out, c);
    }
}

std::string quote(std::string_view value, bool escape_single_quote) {
    std::string out;
    // Room for the text and its two quotes; escapes can make the result longer, and the string
    // then grows.
    out.reserve(value.size() + 2);
    out += '"';
    for (size_t offset = 0; offset < value.size();) {
        const Utf8Char decoded = decode_utf8(value, offset);
        append_escaped_char(out, decoded.value, escape_single_quote);
        offset += decoded.length;
    }
    out += '"';
    return out;
}

}  // namespace

std::string unicode_escape(char32_t c) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "\\u{";
    int shift = 28;
    while (shift > 0 && ((c >> shift) & 0xF) == 0) shift -= 4;
    for (; shift >= 0; shift -= 4) out += kDigits[(c >> shift) & 0xF];
    return out + '}';
}

std::string escape_string_literal(std::string_view value) { return quote(value, false); }

std::string doc_comment_literal(std::string_view body) { return quote(body, true); }

}  // namespace corresponds::standalone
