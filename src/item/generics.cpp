#include "item/generics.hpp"

#include "item/interim.hpp"

namespace corresponds {

// Interim until the grammar of generic parameters is read: tokens as read.
Failure read_generic_params(Reader& reader, Cursor& cursor) {
    reader.punct(cursor.bump().as_punct());
    uint32_t depth = 1;
    while (std::optional<TokenTree> next = cursor.peek()) {
        if (next->is_punct('<')) ++depth;
        if (next->is_punct('>') && --depth == 0) break;
        reader.copy(cursor.bump());
    }
    return take_punctuation(reader, cursor, ">");
}

Failure read_where_clause(Reader& reader, Cursor& cursor) {
    reader.keyword(cursor.bump().as_ident());
    interim_copy_until(reader, cursor, STOP_BRACE | STOP_SEMICOLON);
    return std::nullopt;
}

}  // namespace corresponds
