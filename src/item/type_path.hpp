// Shared between the path, type and generics readers: what a path read
// looked like, so that a type can go on from it (a macro invocation, a sum
// of bounds) and a generic argument can turn out to be a binding.
#pragma once

#include "item/path.hpp"
#include "item/type.hpp"

namespace corresponds {

struct PathShape {
    bool qualified = false;      // `<T as Trait>::X`
    bool leading_colons = false;
    bool arguments = false;      // some segment has generic arguments
    bool parenthesized = false;  // some segment has `(A) -> B` arguments
    uint32_t segments = 0;
};

// A path of either style, a qualified one included.
Failure read_path_shaped(Reader& reader, Cursor& cursor, PathStyle style, PathShape& shape);

// The arguments of the segment just read, if any follow.
Failure read_segment_arguments(Reader& reader, Cursor& cursor, PathStyle style, PathShape& shape);

// `::` and more segments after the last segment read.
Failure read_path_rest(Reader& reader, Cursor& cursor, PathStyle style, PathShape& shape);

// What may follow a path read as a type: `!` and macro arguments, or `+`
// and more bounds (an object type without `dyn`).
Failure read_type_after_path(Reader& reader, Cursor& cursor, TypeBounds bounds, const PathShape& shape);

// Whose parameters `(A, B) -> R` are: a path segment's (`Fn(u8) -> u8`),
// types only; or a function pointer's, which may have attributes, names
// (`n: u8`) and a last `...`.
enum class ParameterList : bool { PathSegment, FnPointer };

// Parameters in parentheses, then an optional `-> R`.
Failure read_parameters_and_return(Reader& reader, Cursor& cursor, ParameterList list);

// Is the next token inside an invisible group that is the next token tree
// (a macro's fragment), rather than after an empty one?
bool peek_fragment(const Cursor& cursor);

// A `:` that does not begin `::`.
bool peek_lone_colon(const Cursor& cursor);

// A const generic argument or default that needs no braces: a literal,
// `-` and a literal, or `true`/`false`; or a block.
bool peek_const_argument(const Cursor& cursor);
Failure read_const_argument(Reader& reader, Cursor& cursor);

}  // namespace corresponds
