// Simple paths, as attributes and `pub(in …)` write them.
#pragma once

#include "item/record.hpp"

namespace corresponds {

// An optional `::`, then identifiers or super/self/Self/crate joined by `::`.
Result<Path> read_simple_path(Cursor& cursor);

}  // namespace corresponds
