#include "standalone/lexer.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "standalone/identifier.hpp"
#include "standalone/invalid_utf8.hpp"
#include "standalone/literal_check.hpp"
#include "standalone/literal_string.hpp"
#include "standalone/messages.hpp"
#include "standalone/utf8.hpp"

namespace corresponds::standalone {
namespace {

namespace msg = messages::standalone;

constexpr char32_t kEnd = 0x110000;  // what the cursor reads past the last character
constexpr uint32_t kNoToken = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kMaxRawStringHashes = 255;

// Pattern_White_Space.
bool is_whitespace(char32_t c) {
    return (c >= U'\t' && c <= U'\r') || c == U' ' || c == 0x85 || c == 0x200E || c == 0x200F ||
           c == 0x2028 || c == 0x2029;
}

bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool is_hex_digit(char32_t c) {
    return is_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

// XID_Start or `_`, and XID_Continue, as rustc reads identifiers.
bool is_ident_start(char32_t c) {
    if (c < 0x80) return is_ascii_letter(c) || c == U'_';
    return is_xid_start(c);
}
bool is_ident_continue(char32_t c) {
    if (c < 0x80) return is_ascii_letter(c) || c == U'_' || is_digit(c);
    return is_xid_continue(c);
}

// What rustc reads on in an identifier that has an emoji: XID_Continue, an
// emoji beyond ASCII, or a zero-width joiner.
bool is_invalid_ident_continue(char32_t c) {
    return is_ident_continue(c) || is_emoji(c) || c == 0x200D;
}

bool is_punct_char(char32_t c) {
    constexpr std::string_view kPunct = "!#$%&'*+,-./:;<=>?@^|~";
    return c < 0x80 && kPunct.find(static_cast<char>(c)) != std::string_view::npos;
}

uint8_t delimiter_of(char32_t opener) {
    return opener == U'(' ? CR_PARENTHESIS : opener == U'[' ? CR_BRACKET : CR_BRACE;
}
char32_t closer_of(char32_t opener) { return opener == U'(' ? U')' : opener == U'[' ? U']' : U'}'; }

// Reads characters of valid UTF-8 text, tracking line and column.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool at_end() const { return position_.offset >= text_.size(); }
    SourcePosition position() const { return position_; }
    std::string_view text() const { return text_; }
    std::string_view since(SourcePosition start) const {
        return text_.substr(start.offset, position_.offset - start.offset);
    }

    // The character `ahead` characters on; kEnd past the end.
    char32_t peek(uint32_t ahead = 0) const {
        size_t offset = position_.offset;
        for (;; --ahead) {
            if (offset >= text_.size()) return kEnd;
            const Utf8Char decoded = decode_utf8(text_, offset);
            if (ahead == 0) return decoded.value;
            offset += decoded.length;
        }
    }

    // Whether the next `count` bytes are all `byte`.
    bool looking_at_run(char byte, uint32_t count) const {
        if (text_.size() - position_.offset < count) return false;
        for (uint32_t i = 0; i < count; ++i) {
            if (text_[position_.offset + i] != byte) return false;
        }
        return true;
    }

    // Moves past one character; nothing at the end.
    void bump() {
        if (at_end()) return;
        const Utf8Char decoded = decode_utf8(text_, position_.offset);
        position_.offset += decoded.length;
        if (decoded.value == U'\n') {
            ++position_.line;
            position_.column = 1;
        } else {
            ++position_.column;
        }
    }
    void bump(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) bump();
    }
    template <typename Predicate>
    void bump_while(Predicate predicate) {
        while (!at_end() && predicate(peek())) bump();
    }
    // Moves to `offset`, a character boundary at or after the current position.
    void advance_to(size_t offset) {
        while (position_.offset < offset && !at_end()) bump();
    }

    // Moves to a position that this text's cursor had.
    void seek(SourcePosition position) { position_ = position; }

    // A byte order mark is dropped from the text: it takes no column.
    void skip_byte_order_mark() {
        if (position_.offset == 0 && text_.substr(0, 3) == "\xEF\xBB\xBF") position_.offset = 3;
    }

private:
    std::string_view text_;
    SourcePosition position_;
};

enum class DocStyle { None, Outer, Inner };

// The style of the comment at the cursor, which is at `//` or `/*`:
// `///` but not `////`, `//!`, `/**` but not `/***` or `/**/`, and `/*!` are doc comments.
DocStyle doc_style_at(const Cursor& cursor) {
    const char32_t marker = cursor.peek(2);
    if (marker == U'!') return DocStyle::Inner;
    const char32_t after = cursor.peek(3);
    const bool outer = cursor.peek(1) == U'/' ? marker == U'/' && after != U'/'
                                              : marker == U'*' && after != U'*' && after != U'/';
    return outer ? DocStyle::Outer : DocStyle::None;
}

bool at_comment(const Cursor& cursor) {
    const char32_t second = cursor.peek(1);
    return cursor.peek() == U'/' && (second == U'/' || second == U'*');
}

// Moves to the end of the line: before its line feed, or before a CR LF pair.
void skip_to_line_end(Cursor& cursor) {
    for (;;) {
        const char32_t c = cursor.peek();
        if (c == kEnd || c == U'\n' || (c == U'\r' && cursor.peek(1) == U'\n')) return;
        cursor.bump();
    }
}

// Moves past a block comment with nested ones; false when it is not closed.
bool skip_block_comment(Cursor& cursor) {
    cursor.bump(2);
    for (size_t depth = 1; depth > 0;) {
        const char32_t c = cursor.peek();
        if (c == kEnd) return false;
        const char32_t next = cursor.peek(1);
        if (c == U'/' && next == U'*') {
            cursor.bump(2);
            ++depth;
        } else if (c == U'*' && next == U'/') {
            cursor.bump(2);
            --depth;
        } else {
            cursor.bump();
        }
    }
    return true;
}

struct Trivia {
    bool skipped = false;
    bool unterminated = false;  // a block comment runs to the end; it starts at `comment_start`
    SourcePosition comment_start;
};

// Moves past whitespace and comments that are not doc comments.
Trivia skip_trivia(Cursor& cursor) {
    Trivia trivia;
    for (;;) {
        if (is_whitespace(cursor.peek())) {
            cursor.bump();
        } else if (at_comment(cursor) && doc_style_at(cursor) == DocStyle::None) {
            trivia.comment_start = cursor.position();
            if (cursor.peek(1) == U'/') {
                skip_to_line_end(cursor);
            } else if (!skip_block_comment(cursor)) {
                trivia.unterminated = true;
                return trivia;
            }
        } else {
            return trivia;
        }
        trivia.skipped = true;
    }
}

// A first line `#!...` is a shebang unless what follows `#!`, past whitespace
// and plain comments, is `[` (an inner attribute).
void skip_shebang(Cursor& cursor) {
    if (cursor.peek() != U'#' || cursor.peek(1) != U'!') return;
    Cursor probe = cursor;
    probe.bump(2);
    if (!skip_trivia(probe).unterminated && probe.peek() == U'[') return;
    while (!cursor.at_end() && cursor.peek() != U'\n') cursor.bump();
}

// The first ill-formed sequence, one character wide.
std::optional<LexError> check_utf8(std::string_view text) {
    const std::optional<InvalidUtf8> invalid = find_invalid_utf8(text);
    if (!invalid) return std::nullopt;
    SourceSpan span = invalid->at;
    span.end += invalid->length;
    ++span.end_column;
    return LexError{std::string(msg::invalid_utf8), span};
}

// Printable ASCII as it is, anything else as `\u{hex}`, as rustc names an unknown character.
std::string escaped_char(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) return std::string(1, static_cast<char>(c));
    return unicode_escape(c);
}

std::string delimiter_text(char32_t delimiter) { return std::string(1, static_cast<char>(delimiter)); }

class Lexer {
public:
    Lexer(std::string_view text, LexedSource& out, Edition edition)
        : cursor_(text), out_(out), reserved_prefixes_(edition >= Edition::Rust2021),
          guarded_strings_(edition >= Edition::Rust2024) {}

    std::optional<LexError> run() {
        cursor_.skip_byte_order_mark();
        skip_shebang(cursor_);
        for (;;) {
            const Trivia trivia = skip_trivia(cursor_);
            if (trivia.unterminated) {
                return error(msg::unterminated_block_comment, trivia.comment_start);
            }
            if (cursor_.at_end()) break;
            if (!lex_token(trivia.skipped)) return error_;
        }
        if (!open_.empty()) {
            const OpenGroup& innermost = open_.back();
            fail(msg::unclosed_delimiter(delimiter_text(innermost.opener)),
                 out_.spans[out_.tokens[innermost.token].span_open]);
        }
        return error_ ? error_ : emoji_error_;
    }

private:
    struct OpenGroup {
        uint32_t token;
        char32_t opener;
        SourcePosition start;
    };

    bool lex_token(bool spaced) {
        start_ = cursor_.position();
        const uint32_t previous_punct = std::exchange(pending_punct_, kNoToken);
        const char32_t c = cursor_.peek();
        // Plain comments are trivia, so a comment here is a doc comment.
        if (at_comment(cursor_)) return lex_doc_comment();
        switch (c) {
            case U'(':
            case U'[':
            case U'{': return open_group(c);
            case U')':
            case U']':
            case U'}': return close_group(c);
            case U'\'': return lex_quote();
            case U'"': return lex_double_quoted(QuotedKind::String);
            default: break;
        }
        if (is_digit(c)) return lex_number();
        if (is_ident_start(c)) return lex_word();
        if (is_emoji(c)) return lex_invalid_ident();
        if (c == U'#' && guarded_strings_ && (cursor_.peek(1) == U'#' || cursor_.peek(1) == U'"')) {
            return lex_guarded_string();
        }
        if (is_punct_char(c)) return lex_punct(c, spaced ? kNoToken : previous_punct);
        cursor_.bump();
        return fail(msg::unknown_start_of_token(escaped_char(c)), here());
    }

    // --- delimiters

    bool open_group(char32_t opener) {
        cursor_.bump();
        cr_token& group = push_token(CR_GROUP, add_span(here()));
        group.delimiter = delimiter_of(opener);
        group.span_open = group.span;
        open_.push_back({static_cast<uint32_t>(out_.tokens.size() - 1), opener, start_});
        return true;
    }

    bool close_group(char32_t closer) {
        cursor_.bump();
        if (open_.empty()) return fail(msg::unexpected_closing_delimiter(delimiter_text(closer)), here());
        const OpenGroup group = open_.back();
        if (closer_of(group.opener) != closer) {
            return fail(msg::mismatched_closing_delimiter(delimiter_text(closer)), here());
        }
        open_.pop_back();
        const uint32_t close_span = add_span(here());
        const uint32_t whole_span = add_span(SourceSpan::between(group.start, cursor_.position()));
        cr_token& record = out_.tokens[group.token];
        record.span_close = close_span;
        record.span = whole_span;
        record.end = static_cast<uint32_t>(out_.tokens.size());
        return true;
    }

    // --- punctuation, identifiers, lifetimes

    // `previous` is the punctuation token written right before this one, if any.
    bool lex_punct(char32_t c, uint32_t previous) {
        cursor_.bump();
        if (previous != kNoToken) out_.tokens[previous].spacing = CR_JOINT;
        push_punct(c, CR_ALONE, add_span(here()));
        pending_punct_ = static_cast<uint32_t>(out_.tokens.size() - 1);
        return true;
    }

    // An identifier, a raw identifier, or a literal with an `r`, `b`, `br`, `c` or `cr` prefix.
    bool lex_word() {
        const char32_t c = cursor_.peek();
        const char32_t next = cursor_.peek(1);
        if (c == U'r' && next == U'#' && is_ident_start(cursor_.peek(2))) return lex_raw_ident();
        if (c == U'r' && (next == U'#' || next == U'"'))
            return lex_raw_string(QuotedKind::RawString);
        if (c == U'b' && next == U'\'') {
            cursor_.bump();
            const SourcePosition quote = cursor_.position();
            cursor_.bump();
            return lex_single_quoted_rest(QuotedKind::Byte, quote);
        }
        const bool prefix = c == U'b' || (c == U'c' && reserved_prefixes_);
        if (prefix && next == U'"') {
            cursor_.bump();
            return lex_double_quoted(c == U'b' ? QuotedKind::ByteString : QuotedKind::CString);
        }
        if (prefix && next == U'r') {
            const char32_t after = cursor_.peek(2);
            if (after == U'"' || after == U'#') {
                cursor_.bump();
                return lex_raw_string(c == U'b' ? QuotedKind::RawByteString
                                                : QuotedKind::RawCString);
            }
        }
        cursor_.bump_while(is_ident_continue);
        const char32_t after = cursor_.peek();
        if (reserved_prefixes_ && (after == U'#' || after == U'"' || after == U'\'')) {
            return fail(msg::unknown_prefix(cursor_.since(start_)), here());
        }
        if (is_emoji(after)) return lex_invalid_ident();
        push_ident(cursor_.since(start_), false, add_span(here()));
        return true;
    }

    // A word with an emoji. Like rustc, read it as an identifier and report it
    // once the rest lexes; a lone `➕` or `➖` is an unknown token, as rustc
    // suggests `+` or `-` for it.
    bool lex_invalid_ident() {
        cursor_.bump_while(is_invalid_ident_continue);
        const std::string_view text = cursor_.since(start_);
        if (text == "\u2795" || text == "\u2796") {
            return fail(msg::unknown_start_of_token(escaped_char(decode_utf8(text, 0).value)), here());
        }
        if (!emoji_error_) {
            emoji_error_ = LexError{text == "\U0001F980" ? std::string(msg::ferris_identifier)
                                                         : msg::emoji_identifier(to_nfc(text)),
                                    here()};
        }
        push_ident(text, false, add_span(here()));
        return true;
    }

    static bool is_reserved_raw_name(std::string_view name) {
        return name == "_" || name == "crate" || name == "self" || name == "Self" ||
               name == "super";
    }

    bool lex_raw_ident() {
        cursor_.bump(2);
        cursor_.bump_while(is_ident_continue);
        const std::string_view text = cursor_.since(start_);
        if (is_quick_nfc(text)) return push_raw_ident(text);
        return push_raw_ident(to_nfc(text));
    }

    // `text` is `r#` and the name in NFC.
    bool push_raw_ident(std::string_view text) {
        if (is_reserved_raw_name(text.substr(2))) {
            return fail(msg::reserved_raw_identifier(text.substr(2)), here());
        }
        push_ident(text, true, add_span(here()));
        return true;
    }

    // After `'`: a lifetime, a character literal, or a quote that never closes.
    bool lex_quote() {
        cursor_.bump();
        const char32_t first = cursor_.peek();
        const char32_t second = cursor_.peek(1);
        if (second == U'\'' || !(is_ident_start(first) || is_digit(first))) {
            return lex_single_quoted_rest(QuotedKind::Char, start_);
        }
        if (first == U'r' && second == U'#' && is_ident_start(cursor_.peek(2)) && reserved_prefixes_)
            return lex_raw_lifetime();
        cursor_.bump();
        cursor_.bump_while(is_ident_continue);
        if (cursor_.peek() == U'\'') {  // 'a' or a longer quoted word
            const uint32_t contents_end = cursor_.position().offset;
            cursor_.bump();
            return finish_quoted(QuotedKind::Char, start_.offset + 1, contents_end);
        }
        if (is_digit(first)) return fail(msg::lifetime_starts_with_number, here());
        if (cursor_.peek() == U'#' && reserved_prefixes_) {
            return fail(msg::unknown_prefix(cursor_.since(start_)), here());
        }
        return push_lifetime(false);
    }

    // At `r#` after the quote.
    bool lex_raw_lifetime() {
        cursor_.bump(3);
        cursor_.bump_while(is_ident_continue);
        if (cursor_.peek() == U'\'') {
            cursor_.bump();
            return fail(msg::character_of_many_codepoints, here());
        }
        const std::string_view name = cursor_.since(start_).substr(3);
        if (is_quick_nfc(name) ? is_reserved_raw_name(name) : is_reserved_raw_name(to_nfc(name))) {
            return fail(msg::reserved_raw_lifetime(name), here());
        }
        return push_lifetime(true);
    }

    // A joint `'` and the name, both with the lifetime's span, as rustc hands them over.
    bool push_lifetime(bool raw) {
        const uint32_t span = add_span(here());
        push_punct(U'\'', CR_JOINT, span);
        push_ident(cursor_.since(start_).substr(1), raw, span);
        return true;
    }

    // --- literals

    static std::string_view unterminated_message(QuotedKind kind) {
        switch (kind) {
            case QuotedKind::Char: return msg::unterminated_character;
            case QuotedKind::Byte: return msg::unterminated_byte;
            case QuotedKind::String: return msg::unterminated_string;
            case QuotedKind::ByteString: return msg::unterminated_byte_string;
            case QuotedKind::CString: return msg::unterminated_c_string;
            default: return msg::unterminated_raw_string;
        }
    }

    // After the opening quote (at `quote`) of a character or byte literal: up
    // to the closing quote; like rustc, give up at a `/` or a line end not
    // followed by a quote.
    bool lex_single_quoted_rest(QuotedKind kind, SourcePosition quote) {
        const uint32_t contents_start = cursor_.position().offset;
        if (cursor_.peek(1) == U'\'' && cursor_.peek() != U'\\') {
            cursor_.bump(2);
            return finish_quoted(kind, contents_start, cursor_.position().offset - 1);
        }
        for (;;) {
            const char32_t c = cursor_.peek();
            if (c == U'\'') {
                cursor_.bump();
                return finish_quoted(kind, contents_start, cursor_.position().offset - 1);
            }
            if (c == U'/' || c == kEnd || (c == U'\n' && cursor_.peek(1) != U'\'')) {
                return fail(unterminated_message(kind),
                            SourceSpan::between(quote, cursor_.position()));
            }
            cursor_.bump(c == U'\\' ? 2 : 1);
        }
    }

    // At the opening double quote (past any prefix).
    bool lex_double_quoted(QuotedKind kind) {
        const SourcePosition quote = cursor_.position();
        cursor_.bump();
        const uint32_t contents_start = cursor_.position().offset;
        if (!skip_string_rest()) {
            return fail(unterminated_message(kind), SourceSpan::between(quote, cursor_.position()));
        }
        return finish_quoted(kind, contents_start, cursor_.position().offset - 1);
    }

    // After a string's opening quote: past its closing quote; false when the
    // text ends first.
    bool skip_string_rest() {
        for (;;) {
            const char32_t c = cursor_.peek();
            if (c == kEnd) return false;
            cursor_.bump();
            if (c == U'"') return true;
            if (c == U'\\' && (cursor_.peek() == U'\\' || cursor_.peek() == U'"')) cursor_.bump();
        }
    }

    // At the `r` of a raw string (past any `b` or `c` prefix).
    bool lex_raw_string(QuotedKind kind) {
        cursor_.bump();
        uint32_t hashes = 0;
        for (; cursor_.peek() == U'#'; ++hashes) cursor_.bump();
        if (cursor_.peek() != U'"') {
            cursor_.bump();
            return fail(msg::raw_string_bad_delimiter, here());
        }
        if (hashes > kMaxRawStringHashes) {
            return fail(msg::raw_string_too_many_hashes, here());
        }
        cursor_.bump();
        const uint32_t contents_start = cursor_.position().offset;
        for (;;) {
            const char32_t c = cursor_.peek();
            if (c == kEnd) return fail(unterminated_message(kind), here());
            cursor_.bump();
            if (c == U'"' && cursor_.looking_at_run('#', hashes)) {
                const uint32_t contents_end = cursor_.position().offset - 1;
                cursor_.bump(hashes);
                return finish_quoted(kind, contents_start, contents_end);
            }
        }
    }

    // At `#` before `#` or `"`, from edition 2024: `#"…"#` with any number of
    // hashes is a reserved string, and `##` without a string reserved too.
    bool lex_guarded_string() {
        uint32_t hashes = 0;
        for (; cursor_.peek() == U'#'; ++hashes) cursor_.bump();
        if (cursor_.peek() != U'"') {
            SourcePosition two = start_;  // the first two `#`, as rustc marks them
            two.offset += 2;
            two.column += 2;
            return fail(msg::reserved_multi_hash, SourceSpan::between(start_, two));
        }
        const SourcePosition quote = cursor_.position();
        cursor_.bump();
        if (!skip_string_rest()) {
            return fail(unterminated_message(QuotedKind::String), SourceSpan::between(quote, cursor_.position()));
        }
        for (uint32_t closing = 0; closing < hashes && cursor_.peek() == U'#'; ++closing) cursor_.bump();
        if (is_ident_start(cursor_.peek())) cursor_.bump_while(is_ident_continue);
        return fail(msg::invalid_string_literal, here());
    }

    // Digits and `_`; whether there was a digit.
    bool eat_digits(bool hex) {
        bool any = false;
        for (;; cursor_.bump()) {
            const char32_t c = cursor_.peek();
            if (hex ? is_hex_digit(c) : is_digit(c)) {
                any = true;
            } else if (c != U'_') {
                return any;
            }
        }
    }

    // Follows rustc's lexer: a radix prefix, digits, then a fraction when the
    // `.` is not followed by `.`, `_` or an identifier, and an exponent.
    bool lex_number() {
        uint32_t base = 10;
        if (cursor_.peek() == U'0') {
            const char32_t radix = cursor_.peek(1);
            base = radix == U'b' ? 2 : radix == U'o' ? 8 : radix == U'x' ? 16 : 10;
        }
        cursor_.bump(base == 10 ? 1 : 2);  // a decimal number has its first digit
        const Cursor digits_start = cursor_;
        const bool has_digits = eat_digits(base == 16) || base == 10;
        const uint32_t digits_end = cursor_.position().offset;
        const FloatPart float_part = has_digits ? eat_float_part() : FloatPart{};
        if (!take_suffix()) return false;
        if (!has_digits) return fail(msg::no_digits, here());
        if (!float_part.exponent_complete) {
            return fail(msg::exponent_without_digits, here());
        }
        if (float_part.present && base != 10) {
            const char* name = base == 2 ? "binary" : base == 8 ? "octal" : "hexadecimal";
            return fail(msg::float_in_base(name), here());
        }
        if (base == 2 || base == 8) return check_radix_digits(base, digits_start, digits_end);
        return finish_literal();
    }

    struct FloatPart {
        bool present = false;
        bool exponent_complete = true;  // no exponent, or one with a digit
    };

    // After the integer digits: `.` with optional digits and exponent, or an exponent.
    FloatPart eat_float_part() {
        FloatPart part;
        const char32_t c = cursor_.peek();
        const char32_t next = cursor_.peek(1);
        if (c == U'.' && next != U'.' && !is_ident_start(next)) {
            cursor_.bump();
            part.present = true;
            if (!is_digit(cursor_.peek())) return part;
            eat_digits(false);
        } else if (c != U'e' && c != U'E') {
            return part;
        }
        if (cursor_.peek() == U'e' || cursor_.peek() == U'E') {
            part.present = true;
            part.exponent_complete = eat_exponent();
        }
        return part;
    }

    // At `e` or `E`.
    bool eat_exponent() {
        cursor_.bump();
        if (cursor_.peek() == U'+' || cursor_.peek() == U'-') cursor_.bump();
        return eat_digits(false);
    }

    bool check_radix_digits(uint32_t base, Cursor digits, uint32_t digits_end) {
        for (; digits.position().offset < digits_end; digits.bump()) {
            const char32_t c = digits.peek();
            if (c != U'_' && c - U'0' >= base) {
                Cursor after = digits;
                after.bump();
                return fail(msg::invalid_digit(std::to_string(base)),
                            SourceSpan::between(digits.position(), after.position()));
            }
        }
        return finish_literal();
    }

    // An identifier right after a literal is its suffix; `_` alone is not allowed.
    bool take_suffix() {
        if (!is_ident_start(cursor_.peek())) return true;
        const SourcePosition suffix_start = cursor_.position();
        cursor_.bump_while(is_ident_continue);
        if (cursor_.since(suffix_start) != "_") return true;
        return fail(msg::underscore_suffix,
                    SourceSpan::between(suffix_start, cursor_.position()));
    }

    // A quoted literal whose contents are the bytes [contents_start, contents_end).
    bool finish_quoted(QuotedKind kind, uint32_t contents_start, uint32_t contents_end) {
        const std::string_view contents =
            cursor_.text().substr(contents_start, contents_end - contents_start);
        if (std::optional<LiteralFault> fault = check_literal_contents(kind, contents)) {
            if (fault->whole) return fail(fault->message, here());
            return fail_at_offset(fault->message,
                                  contents_start + static_cast<uint32_t>(fault->offset),
                                  static_cast<uint32_t>(fault->length));
        }
        return take_suffix() && finish_literal(bare_cr_message(kind));
    }

    static std::string_view bare_cr_message(QuotedKind kind) {
        switch (kind) {
            case QuotedKind::RawString:
            case QuotedKind::RawByteString:
            case QuotedKind::RawCString: return msg::bare_cr_in_raw_string;
            default: return msg::bare_cr_in_string;
        }
    }

    // A literal from the token start to the cursor; CR LF is read as LF, as
    // rustc reads source text.
    bool finish_literal(std::string_view bare_cr = msg::bare_cr_in_literal) {
        std::string text;
        if (!normalize_line_ends(cursor_.since(start_), text, bare_cr)) return false;
        cr_token& literal = push_token(CR_LITERAL, add_span(here()));
        set_text(literal, text);
        return true;
    }

    // --- doc comments

    bool lex_doc_comment() {
        const bool inner = doc_style_at(cursor_) == DocStyle::Inner;
        std::string_view body;
        if (cursor_.peek(1) == U'*') {
            if (!skip_block_comment(cursor_)) return fail(msg::unterminated_block_doc_comment, here());
            body = cursor_.since(start_);
            body = body.substr(3, body.size() - 5);
        } else {
            skip_to_line_end(cursor_);
            body = cursor_.since(start_).substr(3);
        }
        std::string value;
        if (!normalize_line_ends(body, value, msg::bare_cr_in_doc_comment)) return false;
        push_doc_attribute(inner, value, add_span(here()));
        return true;
    }

    // `#[doc = "..."]`, or `#![doc = "..."]` for an inner comment; every token has `span`.
    void push_doc_attribute(bool inner, std::string_view value, uint32_t span) {
        push_punct(U'#', CR_ALONE, span);
        if (inner) push_punct(U'!', CR_ALONE, span);
        const size_t group_index = out_.tokens.size();
        cr_token& group = push_token(CR_GROUP, span);
        group.delimiter = CR_BRACKET;
        group.span_open = group.span_close = span;
        push_ident("doc", false, span);
        push_punct(U'=', CR_ALONE, span);
        set_text(push_token(CR_LITERAL, span), doc_comment_literal(value));
        out_.tokens[group_index].end = static_cast<uint32_t>(out_.tokens.size());
    }

    // Copies `source` (text from the token start) to `out` with CR LF read as
    // LF; a CR on its own is an error.
    bool normalize_line_ends(std::string_view source, std::string& out, std::string_view bare_cr) {
        out.reserve(source.size());
        for (size_t i = 0; i < source.size(); ++i) {
            if (source[i] != '\r') {
                out += source[i];
            } else if (i + 1 == source.size() || source[i + 1] != '\n') {
                return fail_at_offset(
                    bare_cr, static_cast<uint32_t>(source.data() - cursor_.text().data() + i));
            }
        }
        return true;
    }

    // --- output

    cr_token& push_token(uint8_t kind, uint32_t span) {
        cr_token& token = out_.tokens.emplace_back();
        token.kind = kind;
        token.span = span;
        token.end = static_cast<uint32_t>(out_.tokens.size());
        return token;
    }

    void push_punct(char32_t c, uint8_t spacing, uint32_t span) {
        cr_token& punct = push_token(CR_PUNCT, span);
        punct.ch = c;
        punct.spacing = spacing;
    }

    // An identifier's text as rustc interns it: in NFC.
    void push_ident(std::string_view text, bool raw, uint32_t span) {
        cr_token& ident = push_token(CR_IDENT, span);
        ident.raw = raw ? 1 : 0;
        if (is_quick_nfc(text)) {
            set_text(ident, text);
        } else {
            set_text(ident, to_nfc(text));
        }
    }

    void set_text(cr_token& token, std::string_view text) {
        token.text_offset = static_cast<uint32_t>(out_.text.size());
        token.text_len = static_cast<uint32_t>(text.size());
        out_.text.append(text);
    }

    uint32_t add_span(const SourceSpan& span) {
        out_.spans.push_back(span);
        return static_cast<uint32_t>(out_.spans.size() - 1);
    }

    // From the token start to the cursor.
    SourceSpan here() const { return SourceSpan::between(start_, cursor_.position()); }

    // --- errors

    bool fail(std::string_view message, const SourceSpan& span) {
        error_ = LexError{std::string(message), span};
        return false;
    }

    std::optional<LexError> error(std::string_view message, SourcePosition start) {
        fail(message, SourceSpan::between(start, cursor_.position()));
        return error_;
    }

    // At the `length` bytes from `offset`, which lie in the current token.
    bool fail_at_offset(std::string_view message, uint32_t offset, uint32_t length = 1) {
        Cursor at = token_cursor();
        at.advance_to(offset);
        Cursor after = at;
        after.advance_to(offset + std::max<uint32_t>(length, 1));
        return fail(message, SourceSpan::between(at.position(), after.position()));
    }

    // A cursor at the start of the current token.
    Cursor token_cursor() const {
        Cursor at(cursor_.text());
        at.seek(start_);
        return at;
    }

    Cursor cursor_;
    LexedSource& out_;
    SourcePosition start_;  // of the token being read
    std::vector<OpenGroup> open_;
    uint32_t pending_punct_ = kNoToken;  // the last token, when it is punctuation
    std::optional<LexError> error_;
    std::optional<LexError> emoji_error_;  // the first identifier with an emoji
    const bool reserved_prefixes_;  // edition 2021 on
    const bool guarded_strings_;    // edition 2024 on
};

}  // namespace

namespace {

// Room for the tokens and spans of `bytes` more source bytes, so that a large
// file's records are not copied as the vectors grow (a copy holds both the
// old and the new block). Real code has fewer than one token for every two
// bytes; pages reserved but never written take no memory.
void reserve_for(LexedSource& out, size_t bytes) {
    try {
        out.tokens.reserve(out.tokens.size() + bytes / 2 + 16);
        out.spans.reserve(out.spans.size() + bytes / 2 + 16);
    } catch (const std::bad_alloc&) {  // the vectors grow as they need instead
    }
}

}  // namespace

std::optional<Edition> parse_edition(std::string_view text) {
    if (text == "2015") return Edition::Rust2015;
    if (text == "2018") return Edition::Rust2018;
    if (text == "2021") return Edition::Rust2021;
    if (text == "2024") return Edition::Rust2024;
    return std::nullopt;
}

std::optional<LexError> lex_append(LexedSource& out, std::string_view text, Edition edition) {
    // Each source byte makes at most a few tokens, spans and text bytes, so
    // this bound keeps every index within 32 bits.
    constexpr size_t kMaxGrowth = 16;
    const size_t used = std::max({out.tokens.size(), out.spans.size(), out.text.size(), size_t{out.spans.next_base()}});
    if (used > std::numeric_limits<uint32_t>::max() / 2 ||
        text.size() > (std::numeric_limits<uint32_t>::max() / 2 - used) / kMaxGrowth) {
        return LexError{std::string(msg::source_too_large), SourceSpan{}};
    }
    if (std::optional<LexError> invalid = check_utf8(text)) return invalid;
    const size_t tokens = out.tokens.size(), spans = out.spans.size(), bytes = out.text.size();
    const size_t texts = out.spans.text_count();
    reserve_for(out, text.size());
    out.spans.begin_text(text);
    std::optional<LexError> error = Lexer(text, out, edition).run();
    if (error) {
        out.tokens.resize(tokens);
        out.spans.truncate(spans, texts);
        out.text.resize(bytes);
    }
    return error;
}

LexResult lex(std::string_view text, Edition edition) {
    LexResult result;
    result.error = lex_append(result.source, text, edition);
    return result;
}

}  // namespace corresponds::standalone
