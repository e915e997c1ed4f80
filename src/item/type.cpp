#include "item/type.hpp"

#include "item/interim.hpp"

namespace corresponds {

// Interim until the type grammar is read: tokens as read.
bool can_begin_type(const Cursor& cursor) { return !cursor.at_end(); }

Failure read_type(Reader& reader, Cursor& cursor, TypeBounds) {
    interim_copy_until(reader, cursor, STOP_COMMA | STOP_SEMICOLON | STOP_BRACE | STOP_EQUALS | STOP_WHERE);
    return std::nullopt;
}

Failure read_type_bounds(Reader& reader, Cursor& cursor) {
    interim_copy_until(reader, cursor, STOP_COMMA | STOP_SEMICOLON | STOP_BRACE | STOP_EQUALS | STOP_WHERE);
    return std::nullopt;
}

Failure read_for_lifetimes(Reader& reader, Cursor& cursor) {
    interim_copy_until(reader, cursor, STOP_COMMA);
    return std::nullopt;
}

}  // namespace corresponds
