// The pieces of the expression reader that its files share: the reading
// context, binding strengths, and the rules one file calls in another.
#pragma once

#include <cstdint>

#include "compiler.hpp"
#include "item/expression.hpp"

// Keeps a rare form out of the frames of the recursive rules that call it,
// so that one level of nesting costs little stack.
#define EXPRESSION_OUT_OF_LINE CORRESPONDS_NOINLINE

namespace corresponds {

// What the surrounding syntax allows where an expression is read. Groups
// start afresh; operands of operators keep all but `statement`.
struct ExpressionContext {
    bool no_struct = false;    // `Path {` begins a block, not a struct literal
    bool allow_let = false;    // `let` may stand as an operand (conditions, guards)
    bool statement = false;    // a leading block-like expression ends the expression
};

// Binding strength of binary operators, weakest first; an operand read at
// strength N takes only operators of strength N or more.
enum Strength : uint8_t {
    STRENGTH_ANY = 0,
    STRENGTH_ASSIGN = 1,   // = += -= … (right to left)
    STRENGTH_RANGE = 2,    // .. ..= (need parentheses to chain)
    STRENGTH_OR = 3,       // ||
    STRENGTH_AND = 4,      // &&
    STRENGTH_COMPARE = 5,  // == != < > <= >= (need parentheses to chain)
    STRENGTH_BIT_OR = 6,
    STRENGTH_BIT_XOR = 7,
    STRENGTH_BIT_AND = 8,
    STRENGTH_SHIFT = 9,
    STRENGTH_SUM = 10,
    STRENGTH_PRODUCT = 11,
    STRENGTH_CAST = 12,    // as
};

// An expression whose operators all bind at least `strength`. `block_like`
// is set when the context is a statement and the expression ended after a
// block-like one.
Failure expression_climb(Reader& reader, Cursor& cursor, ExpressionContext context, uint8_t strength,
                         bool* block_like = nullptr);

// A whole expression inside a group, or as a part that starts afresh (an
// argument, an element, a field's value).
Failure expression_read_nested(Reader& reader, Cursor& cursor);

// The operand forms that need no operator: literals, paths, groups, blocks,
// control flow, closures. `block_like` reports a block-like form.
Failure expression_read_primary(Reader& reader, Cursor& cursor, const ExpressionContext& context,
                                bool& block_like);

// Block-like and control-flow forms, at their first keyword, label or brace.
bool expression_peek_control(const Cursor& cursor, const ExpressionContext& context);
Failure expression_read_control(Reader& reader, Cursor& cursor, const ExpressionContext& context,
                                bool& block_like);

// `return`, `break`, `yield` and ranges take a value when one can begin here.
bool expression_value_follows(const Cursor& cursor, const ExpressionContext& context);

// A comma-separated list of expressions filling a group's contents.
Failure expression_read_list(Reader& reader, Cursor& contents);

// A tuple index or field number: decimal digits only, no suffix.
bool expression_is_index(Str text);

// `..` not followed by a third `.`; `..=`.
bool expression_peek_range(const Cursor& cursor);

}  // namespace corresponds
