#include "item/expression.hpp"

#include "item/interim.hpp"
#include "messages.hpp"

namespace corresponds {

// Interim until the expression grammar is read: tokens as read.
bool can_begin_expression(const Cursor& cursor) { return !cursor.at_end(); }

Failure read_expression(Reader& reader, Cursor& cursor, ExpressionMode, bool* block_like) {
    if (block_like) *block_like = false;
    if (cursor.at_end()) return cursor.error_here(messages::expected_expression);
    interim_copy_until(reader, cursor, STOP_COMMA | STOP_SEMICOLON);
    return std::nullopt;
}

}  // namespace corresponds
