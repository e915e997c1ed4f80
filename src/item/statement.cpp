#include "item/statement.hpp"

#include "item/attribute.hpp"

namespace corresponds {

Failure read_block(Reader& reader, Cursor& cursor) {
    Result<Cursor> contents = enter_group(reader, cursor, Delimiter::Brace);
    if (!contents) return std::move(contents.error());
    if (Failure failure = read_block_contents(reader, *contents)) return failure;
    leave_group(reader, *contents);
    return std::nullopt;
}

// Interim until the statement grammar is read: after the inner attributes,
// tokens as read.
Failure read_block_contents(Reader& reader, Cursor& contents) {
    if (Failure failure = read_inner_attributes(reader, contents)) return failure;
    while (!contents.at_end()) reader.copy(contents.bump());
    return std::nullopt;
}

}  // namespace corresponds
