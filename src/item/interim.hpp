// Interim: grammars not read yet keep their tokens as read, up to a stop.
// Removed once every area reads its grammar.
#pragma once

#include "item/record.hpp"

namespace corresponds {

enum InterimStop : unsigned {
    STOP_COMMA = 1,
    STOP_SEMICOLON = 2,
    STOP_COLON = 4,
    STOP_BRACE = 8,
    STOP_EQUALS = 16,
    STOP_WHERE = 32,
    STOP_BAR = 64,
};

// Copies token trees until a stop outside angle brackets, or the end.
void interim_copy_until(Reader& reader, Cursor& cursor, unsigned stops);

}  // namespace corresponds
