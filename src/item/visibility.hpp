// Visibility: inherited, `pub`, `pub(crate|self|super)`, `pub(in path)`.
#pragma once

#include "item/record.hpp"

namespace corresponds {

Result<Visibility> read_visibility(Reader& reader, Cursor& cursor);

// The same, written to the tape (items inside bodies).
Failure read_visibility_to_tape(Reader& reader, Cursor& cursor);

}  // namespace corresponds
