// Paths: simple paths (attributes, `pub(in …)`), paths in types and in
// expressions and patterns, qualified paths, and macro invocations.
#pragma once

#include "item/record.hpp"

namespace corresponds {

// An optional `::`, then identifiers or super/self/Self/crate joined by `::`.
Result<Path> read_simple_path(Cursor& cursor);

// Writes a simple path that was read: its `::`s, keywords as keywords
// (to the reader's tape, or by the writers to the output).
void write_simple_path(OutputStream& out, const Path& path);

// Generic arguments as types write them (`Vec<u8>`, `Fn(u8) -> u8`), or as
// expressions and patterns do (only after `::`, as in `iter::<u8>`).
enum class PathStyle { Type, Expression };

// Can the next tokens begin a path, a qualified one (`<T as Trait>::X`)
// included?
bool can_begin_path(const Cursor& cursor);

// A path with its generic arguments, written to the tape.
Failure read_path(Reader& reader, Cursor& cursor, PathStyle style);

// `<`, generic arguments, `>`: types, lifetimes, const arguments,
// bindings `Item = T` and constraints `Item: Bound`.
Failure read_generic_arguments(Reader& reader, Cursor& cursor);

// After a macro's path: `!` and one delimited group, kept verbatim
// ("expected delimiter" when the group is missing).
Failure read_macro_arguments(Reader& reader, Cursor& cursor);

}  // namespace corresponds
