// Blocks and the statements in them.
#pragma once

#include "item/record.hpp"

namespace corresponds {

// A `Brace` group (rule 4) read as a block and written to the tape.
Failure read_block(Reader& reader, Cursor& cursor);

// A block that takes no inner attributes, as the branches of `if` and the
// `else` of `let … else`: a `#!` at its start fails as an outer attribute.
Failure read_block_without_inner_attributes(Reader& reader, Cursor& cursor);

// Inside a block's braces: inner attributes at its start, then statements.
Failure read_block_contents(Reader& reader, Cursor& contents);

}  // namespace corresponds
