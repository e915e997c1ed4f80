// Outer and inner attributes: `#[path]`, `#[path(args)]`, `#[path = value]`,
// each also as `#[unsafe(…)]`.
#pragma once

#include "item/record.hpp"

namespace corresponds {

enum class AttributeStyle { Outer, Inner };

// Reads one attribute and writes it to the tape; the cursor stands at its `#`.
Result<Attribute> read_attribute(Reader& reader, Cursor& cursor, AttributeStyle style);

// While the next token is `#`: outer attributes, written to the tape only
// (statements, fields, parameters, arms and the like).
Failure read_outer_attributes(Reader& reader, Cursor& cursor);

// While the next tokens are `#` and `!`: inner attributes, written to the
// tape only (the start of blocks, modules, traits and impls).
Failure read_inner_attributes(Reader& reader, Cursor& cursor);

// Is the next token `#` followed by `!`?
bool peek_inner_attribute(const Cursor& cursor);

}  // namespace corresponds
