// The function's signature: qualifiers, `fn`, the name, and what follows.
#pragma once

#include "item/record.hpp"

namespace corresponds {

Result<Signature> read_signature(Cursor& cursor);

}  // namespace corresponds
