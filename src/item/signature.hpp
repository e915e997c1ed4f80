// The function's signature: qualifiers, `fn`, the name, generic parameters,
// the parameter list, the return type and the where clause.
#pragma once

#include "item/record.hpp"

namespace corresponds {

// The annotated function's signature; what follows the name goes to the tape.
Result<Signature> read_signature(Reader& reader, Cursor& cursor);

// Whether a function item needs a body or may end with `;` instead (in
// traits and `extern` blocks).
enum class FunctionBody { Required, Optional };

// A function inside a body, trait, impl or `extern` block, after its
// qualifiers and `fn`: the name and everything after it, written to the tape.
Failure read_function_rest(Reader& reader, Cursor& cursor, FunctionBody body);

}  // namespace corresponds
