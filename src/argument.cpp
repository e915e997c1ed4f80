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

// The rejected words grouped by length and first character: an identifier
// is compared only with the words of its own group, most often none.
struct RejectedWordIndex {
    Str words[REJECTED_WORDS.size()] = {};
    uint8_t begin[LONGEST_REJECTED_WORD + 1][128] = {};  // into `words`
    uint8_t count[LONGEST_REJECTED_WORD + 1][128] = {};
};

// Counted, then placed: two passes over the words, which the compiler
// evaluates far faster than a pass per group.
constexpr RejectedWordIndex rejected_word_index() {
    RejectedWordIndex index;
    for (Str word : REJECTED_WORDS) ++index.count[word.size()][static_cast<unsigned char>(word[0])];
    uint8_t next = 0;
    for (size_t size = 0; size <= LONGEST_REJECTED_WORD; ++size) {
        for (size_t first = 0; first < 128; ++first) {
            index.begin[size][first] = next;
            next += index.count[size][first];
        }
    }
    uint8_t placed[LONGEST_REJECTED_WORD + 1][128] = {};
    for (Str word : REJECTED_WORDS) {
        const size_t size = word.size();
        const unsigned char first = static_cast<unsigned char>(word[0]);
        index.words[index.begin[size][first] + placed[size][first]++] = word;
    }
    return index;
}

constexpr RejectedWordIndex REJECTED_WORD_INDEX = rejected_word_index();

constexpr bool index_holds_every_word() {
    for (Str word : REJECTED_WORDS) {
        if (word.empty() || word.size() > LONGEST_REJECTED_WORD || static_cast<unsigned char>(word[0]) >= 128) return false;
    }
    return true;
}
static_assert(index_holds_every_word());

}  // namespace

// Called for every identifier read: plain loops and byte comparisons, which
// stay cheap however little the core is optimised.
bool is_rejected_word(Str text_form) {
    const size_t size = text_form.size();
    const char* text = text_form.data();
    if (size == 0 || size > LONGEST_REJECTED_WORD) return false;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (first >= 128) return false;
    const Str* word = REJECTED_WORD_INDEX.words + REJECTED_WORD_INDEX.begin[size][first];
    for (uint8_t left = REJECTED_WORD_INDEX.count[size][first]; left > 0; --left, ++word) {
        if (std::memcmp(word->data(), text, size) == 0) return true;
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
