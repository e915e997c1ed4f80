// The reading rules every grammar area builds on: keywords, identifiers,
// punctuation, delimited groups, and the leftover mark of one read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "diagnostic.hpp"
#include "host/tokens.hpp"
#include "item/cursor.hpp"

namespace corresponds {

// One to three punctuation characters read as one token, such as `::`.
struct Punctuation {
    std::array<Punct, 3> chars;
    uint8_t length = 0;
};

// State shared by all reading positions of one read.
struct ReadState {
    // The first token left unread in a visible group.
    std::optional<Span> leftover;
};

// Marks the first token left in a finished group, unless a mark is set.
void finish_group(ReadState& state, const Cursor& contents);

// An identifier with exactly this text, looking through invisible groups.
Result<Ident> expect_keyword(Cursor& cursor, std::string_view word);

// An identifier that is no reserved word.
Result<Ident> expect_identifier(Cursor& cursor);
bool peek_identifier(const Cursor& cursor);

// Punct tokens spelling `chars`, each but the last with joint spacing.
bool peek_punctuation(const Cursor& cursor, std::string_view chars);
Result<Punctuation> expect_punctuation(Cursor& cursor, std::string_view chars);

// A group with this visible delimiter.
Result<Group> expect_group(Cursor& cursor, Delimiter delimiter);

}  // namespace corresponds
