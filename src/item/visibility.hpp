// Visibility: inherited, `pub`, `pub(crate|self|super)`, `pub(in path)`.
#pragma once

#include "item/record.hpp"

namespace corresponds {

Result<Visibility> read_visibility(ReadState& state, Cursor& cursor);

}  // namespace corresponds
