#include "item/nested_item.hpp"

#include "messages.hpp"

namespace corresponds {

// Interim until items inside bodies are read.
bool can_begin_item(const Cursor&) { return false; }

Failure read_nested_item(Reader&, Cursor& cursor, ItemContext) {
    return cursor.error_here(messages::unexpected_token);
}

}  // namespace corresponds
