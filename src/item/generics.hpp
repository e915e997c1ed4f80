// Generic parameters and where clauses.
#pragma once

#include "item/record.hpp"

namespace corresponds {

// At `<`: lifetime, type and const parameters, written with the lifetime
// parameters first (a comma inserted at the call site where needed); an
// empty `<>` is not written.
Failure read_generic_params(Reader& reader, Cursor& cursor);

// At `where`: the predicates with their commas; a `where` without any
// predicate is not written.
Failure read_where_clause(Reader& reader, Cursor& cursor);

}  // namespace corresponds
