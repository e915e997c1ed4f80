// Items inside bodies, and the associated items of traits, impls and
// `extern` blocks.
#pragma once

#include "item/record.hpp"

namespace corresponds {

// Where an item stands decides which forms it may take and whether a
// function needs its body.
enum class ItemContext { Block, Module, Trait, Impl, ExternBlock };

// Can the next tokens (after outer attributes) begin an item? Used by the
// statement reader to tell items from expressions.
bool can_begin_item(const Cursor& cursor);

// An item after its outer attributes, which the caller has read.
Failure read_nested_item(Reader& reader, Cursor& cursor, ItemContext context);

}  // namespace corresponds
