#include "argument.hpp"

#include <cstdint>
#include <cstring>

#include "messages.hpp"

namespace corresponds {

namespace {

// Index of the next item of the flattened stream at or after `index`:
// invisible groups are opened, so their records are stepped over.
uint32_t skip_invisible(const TokenBuffer& buffer, uint32_t index, uint32_t end) {
    while (index < end && TokenTree(buffer, index).is_group(Delimiter::None)) ++index;
    return index;
}

constexpr size_t LONGEST_REJECTED_WORD = 8;

// For each length, the first characters of the rejected words of that
// length, as a 128-bit set: most identifiers are told apart without
// comparing their text with any word.
struct RejectedWordFilter {
    uint64_t first[LONGEST_REJECTED_WORD + 1][2] = {};
};

constexpr RejectedWordFilter rejected_word_filter() {
    RejectedWordFilter filter;
    for (Str word : REJECTED_WORDS) {
        const unsigned char first = static_cast<unsigned char>(word[0]);
        filter.first[word.size()][first >> 6] |= uint64_t{1} << (first & 63);
    }
    return filter;
}

constexpr RejectedWordFilter REJECTED_WORD_FILTER = rejected_word_filter();

constexpr bool filter_holds_every_word() {
    for (Str word : REJECTED_WORDS) {
        if (word.empty() || word.size() > LONGEST_REJECTED_WORD || static_cast<unsigned char>(word[0]) >= 128) return false;
    }
    return true;
}
static_assert(filter_holds_every_word());

}  // namespace

// Called for every identifier read: plain loops and byte comparisons, which
// stay cheap however little the core is optimised.
bool is_rejected_word(Str text_form) {
    const size_t size = text_form.size();
    const char* text = text_form.data();
    if (size == 0 || size > LONGEST_REJECTED_WORD) return false;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (first >= 128 || ((REJECTED_WORD_FILTER.first[size][first >> 6] >> (first & 63)) & 1) == 0) return false;
    for (const Str& word : REJECTED_WORDS) {
        if (word.size() == size && std::memcmp(word.data(), text, size) == 0) return true;
    }
    return false;
}

bool is_word_among(Str text, const Str* words, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (words[i].size() == text.size() && std::memcmp(words[i].data(), text.data(), text.size()) == 0) return true;
    }
    return false;
}

Result<Ident> read_argument(const TokenStream& argument) {
    const TokenBuffer& buffer = argument.buffer();
    const uint32_t end = argument.end_index();
    if (argument.is_empty()) {
        return Diagnostic::at_position(Span::call_site(), none,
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
