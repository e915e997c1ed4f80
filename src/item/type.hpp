// Types, by the Reference's grammar for types.
#pragma once

#include "item/record.hpp"

namespace corresponds {

bool can_begin_type(const Cursor& cursor);

// `dyn` that begins an object type. On edition 2015 it is also an
// identifier, and begins one only before a bound that goes on no path
// (`dyn::T` and `dyn<T>` are paths), as rustc reads it there.
bool peek_dyn_type(const Cursor& cursor);

// Whether a type may be a sum of bounds (`impl A + B`, `dyn A + 'a`); not
// where a type stands without them, as after `&` or `as`.
enum class TypeBounds { Allowed, NotAllowed };

Failure read_type(Reader& reader, Cursor& cursor, TypeBounds bounds = TypeBounds::Allowed);

// Bounds after a `:`: traits (with `?`, `for<…>`, parentheses), lifetimes
// and `use<…>`, joined by `+`. May be empty.
Failure read_type_bounds(Reader& reader, Cursor& cursor);

// `for<'a, …>` before a bound, a function pointer or a where predicate.
Failure read_for_lifetimes(Reader& reader, Cursor& cursor);

}  // namespace corresponds
