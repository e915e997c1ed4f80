// Patterns, by the Reference's grammar for patterns.
#pragma once

#include "item/record.hpp"

namespace corresponds {

bool can_begin_pattern(const Cursor& cursor);

// Whether `|` alternatives may stand at the top (not in a parameter).
enum class PatternAlternatives { Allowed, NotAllowed };

Failure read_pattern(Reader& reader, Cursor& cursor, PatternAlternatives alternatives);

}  // namespace corresponds
