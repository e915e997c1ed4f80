// The item kinds that nested_item.cpp dispatches to from its other files.
// Each reader starts at the item's first keyword and writes what it reads.
#pragma once

#include "item/lookahead.hpp"
#include "item/nested_item.hpp"

namespace corresponds {

// `use` and a use tree, then `;`.
Failure read_use_declaration(Reader& reader, Cursor& cursor);

// `extern crate name`, an optional `as` rename, then `;`.
Failure read_extern_crate(Reader& reader, Cursor& cursor);

// `struct`: unit, tuple and named-field forms.
Failure read_struct(Reader& reader, Cursor& cursor);

// `enum` and its variants with fields and discriminants.
Failure read_enum(Reader& reader, Cursor& cursor);

// `union` and its named fields.
Failure read_union(Reader& reader, Cursor& cursor);

// Generic parameters if `<` follows, then a where clause if `where` follows.
Failure read_item_generics(Reader& reader, Cursor& cursor);
Failure read_item_where_clause(Reader& reader, Cursor& cursor);

}  // namespace corresponds
