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

// `(A, B) -> R`: the parameters of a path segment (`Fn(u8) -> u8`) or of a
// function pointer in parentheses, then an optional return type.
// `read_parameter(reader, contents, last)` reads one and sets `last` where
// only a comma may follow it (a function pointer's `...`). Inlined, so that
// nested parameters cost the stack no frame more than their reader's.
template <typename ParameterReader>
CORRESPONDS_ALWAYS_INLINE Failure read_parameters_and_return(Reader& reader, Cursor& cursor,
                                                             ParameterReader read_parameter) {
    Result<Cursor> entered = enter_group(reader, cursor, Delimiter::Parenthesis);
    if (!entered) return entered.error();
    Cursor& contents = *entered;
    while (!contents.at_end()) {
        bool last = false;
        if (Failure failure = read_parameter(reader, contents, last)) return failure;
        if (contents.at_end()) break;
        if (Failure failure = take_punctuation(reader, contents, ",")) return failure;
        if (last) break;
    }
    leave_group(reader, contents);
    if (!eat_punctuation(reader, cursor, "->")) return none;
    return read_type(reader, cursor, TypeBounds::NotAllowed);
}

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
