// Outer and inner attributes: `#[path]`, `#[path(args)]`, `#[path = value]`,
// each also as `#[unsafe(…)]`.
#pragma once

#include "item/record.hpp"

namespace corresponds {

enum class AttributeStyle { Outer, Inner };

// Reads one attribute; the cursor stands at its `#`.
Result<Attribute> read_attribute(ReadState& state, Cursor& cursor, AttributeStyle style);

}  // namespace corresponds
