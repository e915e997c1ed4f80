/*
 * Copies input to the reader up to a stop chosen by or-ed flags. The stop is tested before a tree
 * is taken, so it stays unread for the caller, and running out of input is no failure.
 */
#include "item/interim.hpp"

namespace corresponds {

namespace {

bool is_stop(const Cursor& cursor, const TokenTree& next, unsigned stops) {
    if ((stops & STOP_COMMA) && next.is_punct(',')) return true;
    if ((stops & STOP_SEMICOLON) && next.is_punct(';')) return true;
    // With `a::b: T` the path separator is passed over and only the later single colon stops.
    if ((stops & STOP_COLON) && next.is_punct(':') && !peek_punctuation(cursor, "::")) return true;
    if ((stops & STOP_BRACE) && next.is_group(Delimiter::Brace)) return true;
    if ((stops & STOP_EQUALS) && next.is_punct('=')) return true;
    if ((stops & STOP_WHERE) && next.is_ident("where")) return true;
    if ((stops & STOP_BAR) && next.is_punct('|')) return true;
    return false;
}

}  // namespace

void interim_copy_until(Reader& reader, Cursor& cursor, unsigned stops) {
    uint32_t angle_depth = 0;
    bool after_colons = false;
    while (std::optional<TokenTree> next = cursor.peek()) {
        if (angle_depth == 0 && is_stop(cursor, *next, stops)) break;
        if (next->is_punct('<')) ++angle_depth;
        // A `>` at depth zero, as in `-> T`, must not wrap the unsigned count, or no later stop
        // would be seen.
        if (next->is_punct('>') && angle_depth > 0) --angle_depth;
        if (after_colons && next->is_punct(':')) {
            after_colons = false;
        } else {
            after_colons = peek_punctuation(cursor, "::");
        }
        if (after_colons) {
            reader.punctuation(*expect_punctuation(cursor, "::"));
            after_colons = false;
            continue;
        }
        reader.copy(cursor.bump());
    }
}

}  // namespace corresponds
