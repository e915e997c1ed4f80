#include "item/pattern.hpp"

#include "item/interim.hpp"

namespace corresponds {

// Interim until the pattern grammar is read: tokens as read.
bool can_begin_pattern(const Cursor& cursor) { return !cursor.at_end(); }

Failure read_pattern(Reader& reader, Cursor& cursor, PatternAlternatives) {
    interim_copy_until(reader, cursor, STOP_COMMA | STOP_COLON | STOP_EQUALS | STOP_BAR);
    return std::nullopt;
}

}  // namespace corresponds
