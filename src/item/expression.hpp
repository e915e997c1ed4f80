// Expressions, by precedence climbing over the Reference's operator table.
#pragma once

#include "item/record.hpp"

namespace corresponds {

bool can_begin_expression(const Cursor& cursor);

// Whether the cursor stands where an expression read before it would go on:
// at `.` or `?`, and after one that is not block-like also at a binary
// operator or the group of a call or an index.
bool expression_goes_on(const Cursor& cursor, bool block_like);

// Normal: anywhere an expression stands. Condition: the condition of `if`
// and `while`, a `match` scrutinee, a `for` iterator, where a struct
// literal must be parenthesised. Statement: an expression statement, which
// ends after a block-like expression unless `.` or `?` follows it.
enum class ExpressionMode { Normal, Condition, Statement };

// When `block_like` is given it is set to whether the expression read is
// block-like (a block, `unsafe`/`const`/`try` block, `if`, `match`, `loop`,
// `while`, `for`), which decides whether a statement needs its `;`.
Failure read_expression(Reader& reader, Cursor& cursor, ExpressionMode mode = ExpressionMode::Normal,
                        bool* block_like = nullptr);

}  // namespace corresponds
