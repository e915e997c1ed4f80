#include "argument.hpp"

#include "messages.hpp"

namespace corresponds {

namespace {

// Index of the next item of the flattened stream at or after `index`:
// invisible groups are opened, so their records are stepped over.
uint32_t skip_invisible(const TokenBuffer& buffer, uint32_t index, uint32_t end) {
    while (index < end && TokenTree(buffer, index).is_group(Delimiter::None)) ++index;
    return index;
}

}  // namespace

bool is_rejected_word(std::string_view text_form) {
    return is_word_among(text_form, REJECTED_WORDS.data(), REJECTED_WORDS.size());
}

bool is_word_among(std::string_view text, const std::string_view* words, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (words[i].size() == text.size() && words[i] == text) return true;
    }
    return false;
}

Result<Ident> read_argument(const TokenStream& argument) {
    const TokenBuffer& buffer = argument.buffer();
    const uint32_t end = argument.end_index();
    if (argument.is_empty()) {
        return Diagnostic::at_position(Span::call_site(), std::nullopt,
                                       messages::expected_identifier);
    }
    const TokenTree anchor(buffer, argument.begin_index());
    const uint32_t first = skip_invisible(buffer, argument.begin_index(), end);
    if (first == end || !TokenTree(buffer, first).is_ident()) {
        return Diagnostic::at_position(Span::call_site(), anchor, messages::expected_identifier);
    }
    const Ident name = TokenTree(buffer, first).as_ident();
    if (is_rejected_word(name.text())) {
        return Diagnostic::at_position(Span::call_site(), anchor, messages::found_keyword(name.text()));
    }
    const uint32_t second = skip_invisible(buffer, name.next_index(), end);
    if (second != end) {
        return Diagnostic::at_span(TokenTree(buffer, second).span(),
                                   messages::unexpected_token);
    }
    return name;
}

}  // namespace corresponds
