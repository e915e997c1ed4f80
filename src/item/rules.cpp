#include "item/rules.hpp"

#include <string>

#include "argument.hpp"
#include "messages.hpp"

namespace corresponds {

void finish_group(ReadState& state, const Cursor& contents) {
    if (state.leftover) return;
    if (std::optional<TokenTree> next = contents.peek()) state.leftover = next->span();
}

Result<Ident> expect_keyword(Cursor& cursor, std::string_view word) {
    if (!cursor.peek_ident(word)) return cursor.error_here(messages::expected(messages::quoted(word)));
    return cursor.bump().as_ident();
}

bool peek_identifier(const Cursor& cursor) {
    std::optional<TokenTree> next = cursor.peek();
    return next && next->is_ident() && !is_rejected_word(next->as_ident().text());
}

Result<Ident> expect_identifier(Cursor& cursor) {
    std::optional<TokenTree> next = cursor.peek();
    if (!next || !next->is_ident()) return cursor.error_here(messages::expected_identifier);
    std::string_view text = next->as_ident().text();
    if (is_rejected_word(text)) return cursor.error_here(messages::found_keyword(text));
    return cursor.bump().as_ident();
}

namespace {

// Reads the characters of `chars` from a copy of the cursor; on a mismatch
// `found` is the first Punct seen there, if any.
bool match_punctuation(Cursor& cursor, std::string_view chars, Punctuation& out,
                       std::optional<TokenTree>& found) {
    for (size_t i = 0; i < chars.size(); ++i) {
        std::optional<TokenTree> next = cursor.peek();
        if (!next || !next->is_punct()) return false;
        if (i == 0) found = next;
        Punct punct = next->as_punct();
        bool last = i + 1 == chars.size();
        if (punct.as_char() != static_cast<unsigned char>(chars[i])) return false;
        if (!last && punct.spacing() != Spacing::Joint) return false;
        out.chars[i] = punct;
        cursor.bump();
    }
    out.length = static_cast<uint8_t>(chars.size());
    return true;
}

}  // namespace

bool peek_punctuation(const Cursor& cursor, std::string_view chars) {
    Cursor copy = cursor;
    Punctuation ignored;
    std::optional<TokenTree> found;
    return match_punctuation(copy, chars, ignored, found);
}

Result<Punctuation> expect_punctuation(Cursor& cursor, std::string_view chars) {
    Cursor copy = cursor;
    Punctuation punctuation;
    std::optional<TokenTree> found;
    if (match_punctuation(copy, chars, punctuation, found)) {
        cursor = copy;
        return punctuation;
    }
    std::string text = messages::expected(messages::quoted(chars));
    if (found) return Diagnostic::at_span(found->span(), std::move(text));
    if (cursor.at_end()) return Diagnostic::at_span(cursor.scope(), std::move(text));
    return Diagnostic::at_position(cursor.scope(), cursor.next_tree(), text);
}

namespace {

std::string_view delimiter_name(Delimiter delimiter) {
    switch (delimiter) {
        case Delimiter::Parenthesis: return messages::names::parentheses;
        case Delimiter::Brace: return messages::names::curly_braces;
        default: return messages::names::square_brackets;
    }
}

}  // namespace

Result<Group> expect_group(Cursor& cursor, Delimiter delimiter) {
    if (!cursor.peek_group(delimiter)) {
        return cursor.error_here(messages::expected(delimiter_name(delimiter)));
    }
    return cursor.bump().as_group();
}

}  // namespace corresponds
