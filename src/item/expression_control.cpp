// Blocks and control flow in expressions: labels, `if` chains, `match`,
// loops, `unsafe`/`const`/`async`/`try` blocks, `let` in conditions, and the
// jumps `return`, `break`, `continue`, `yield`.
#include "argument.hpp"
#include "item/attribute.hpp"
#include "item/expression_parts.hpp"
#include "item/keywords.hpp"
#include "item/pattern.hpp"
#include "item/statement.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

// The condition of `if` and `while`: no struct literal, `let` allowed.
Failure expression_read_condition(Reader& reader, Cursor& cursor) {
    ExpressionContext condition;
    condition.no_struct = true;
    condition.allow_let = true;
    return expression_climb(reader, cursor, condition, STRENGTH_ANY);
}

// A `match` scrutinee or a `for` iterator.
Failure expression_read_scrutinee(Reader& reader, Cursor& cursor) {
    ExpressionContext scrutinee;
    scrutinee.no_struct = true;
    return expression_climb(reader, cursor, scrutinee, STRENGTH_ANY);
}

// `if` conditions and blocks; `else if` is a loop, not a recursion.
EXPRESSION_OUT_OF_LINE Failure expression_read_if(Reader& reader, Cursor& cursor) {
    for (;;) {
        reader.keyword(cursor.bump().as_ident());
        if (Failure failure = expression_read_condition(reader, cursor)) return failure;
        if (Failure failure = read_block(reader, cursor)) return failure;
        if (!eat_keyword(reader, cursor, "else")) return none;
        if (!cursor.peek_ident("if")) return read_block(reader, cursor);
    }
}

// One arm: attributes, pattern, optional guard, `=>`, body; the comma may
// be left out after a block-like body and after the last arm.
Failure expression_read_arm(Reader& reader, Cursor& arms) {
    if (Failure failure = read_outer_attributes(reader, arms)) return failure;
    if (Failure failure = read_pattern(reader, arms, PatternAlternatives::Allowed)) return failure;
    if (eat_keyword(reader, arms, "if")) {
        ExpressionContext guard;
        guard.allow_let = true;
        if (Failure failure = expression_climb(reader, arms, guard, STRENGTH_ANY)) return failure;
    }
    if (Failure failure = take_punctuation(reader, arms, "=>")) return failure;
    ExpressionContext body;
    body.statement = true;
    bool block_like = false;
    if (Failure failure = expression_climb(reader, arms, body, STRENGTH_ANY, &block_like)) return failure;
    if (arms.at_end()) return none;
    if (block_like) {
        eat_punctuation(reader, arms, ",");
        return none;
    }
    return take_punctuation(reader, arms, ",");
}

EXPRESSION_OUT_OF_LINE Failure expression_read_match(Reader& reader, Cursor& cursor) {
    reader.keyword(cursor.bump().as_ident());
    if (Failure failure = expression_read_scrutinee(reader, cursor)) return failure;
    Result<Cursor> arms = enter_group(reader, cursor, Delimiter::Brace);
    if (!arms) return arms.error();
    if (Failure failure = read_inner_attributes(reader, *arms)) return failure;
    while (!arms->at_end()) {
        if (Failure failure = expression_read_arm(reader, *arms)) return failure;
    }
    leave_group(reader, *arms);
    return none;
}

// `loop`, `while` or `for` with its block, or a labelled block.
EXPRESSION_OUT_OF_LINE Failure expression_read_loop(Reader& reader, Cursor& cursor) {
    if (cursor.peek_group(Delimiter::Brace)) return read_block(reader, cursor);
    Ident keyword = cursor.bump().as_ident();
    reader.keyword(keyword);
    if (keyword.text() == "while") {
        if (Failure failure = expression_read_condition(reader, cursor)) return failure;
    } else if (keyword.text() == "for") {
        if (Failure failure = read_pattern(reader, cursor, PatternAlternatives::Allowed)) return failure;
        if (Failure failure = take_keyword(reader, cursor, "in")) return failure;
        if (Failure failure = expression_read_scrutinee(reader, cursor)) return failure;
    }
    return read_block(reader, cursor);
}

bool expression_peek_loop(const Cursor& cursor) {
    return cursor.peek_ident("loop") || cursor.peek_ident("while") || cursor.peek_ident("for") ||
           cursor.peek_group(Delimiter::Brace);
}

// `'label:` before a loop or a block.
EXPRESSION_OUT_OF_LINE Failure expression_read_labelled(Reader& reader, Cursor& cursor) {
    if (Failure failure = take_lifetime(reader, cursor)) return failure;
    if (Failure failure = take_punctuation(reader, cursor, ":")) return failure;
    if (!expression_peek_loop(cursor)) return cursor.error_here(messages::expected_loop_or_block);
    return expression_read_loop(reader, cursor);
}

// `let pattern = scrutinee` as a condition; the scrutinee binds tighter
// than `&&`.
EXPRESSION_OUT_OF_LINE Failure expression_read_let(Reader& reader, Cursor& cursor, const ExpressionContext& context) {
    if (!context.allow_let) return cursor.error_here(messages::expected_expression);
    reader.keyword(cursor.bump().as_ident());
    if (Failure failure = read_pattern(reader, cursor, PatternAlternatives::Allowed)) return failure;
    if (Failure failure = take_punctuation(reader, cursor, "=")) return failure;
    ExpressionContext scrutinee = context;
    scrutinee.allow_let = false;
    return expression_climb(reader, cursor, scrutinee, STRENGTH_COMPARE);
}

// `return`, `break` and `yield` with an optional value; `break` and
// `continue` with an optional label.
EXPRESSION_OUT_OF_LINE Failure expression_read_jump(Reader& reader, Cursor& cursor, const ExpressionContext& context) {
    Ident keyword = cursor.bump().as_ident();
    reader.keyword(keyword);
    bool labelled = keyword.text() == "break" || keyword.text() == "continue";
    if (labelled && peek_lifetime(cursor)) {
        if (Failure failure = take_lifetime(reader, cursor)) return failure;
    }
    if (keyword.text() == "continue" || !expression_value_follows(cursor, context)) return none;
    ExpressionContext value = context;
    value.statement = false;
    value.allow_let = false;
    return expression_climb(reader, cursor, value, STRENGTH_ANY);
}

// Braces that begin with a field and `:` or `,`, which begins no block:
// `async { x: 1 }` is a struct literal where `async` is an identifier.
bool expression_braces_hold_fields(const Cursor& cursor) {
    Cursor fields = cursor.inside(cursor.peek()->as_group());
    Opt<TokenTree> first = fields.peek();
    bool name = peek_identifier(fields);
    if (!name && !(first && first->is_literal() && expression_is_index(first->as_literal().text()))) return false;
    fields.bump();
    return (fields.peek_punct(':') && !peek_punctuation(fields, "::")) || (name && fields.peek_punct(','));
}

// The keyword, `skip` if it follows, and braces. Where the keyword is an
// identifier (edition 2015), braces right after it that hold fields make
// a struct literal instead; and in a condition they are the block the
// condition's value comes before (`if try { … }`, `match async { … }`),
// unless another block follows them, or the value goes on after them, as
// after a block that is the value (`match async { … } { … }`,
// `match async { … }.await { … }`).
bool expression_peek_block_after(const Cursor& cursor, Str skip, const ExpressionContext& context) {
    Cursor after = cursor;
    after.bump();
    bool skipped = !skip.empty() && after.peek_ident(skip);
    if (skipped) after.bump();
    if (!after.peek_group(Delimiter::Brace)) return false;
    if (skipped || !cursor.edition_2015()) return true;
    if (context.no_struct) {
        after.bump();
        return after.peek_group(Delimiter::Brace) || expression_goes_on(after, true);
    }
    return !expression_braces_hold_fields(after);
}

constexpr bool is_in_rejected_words(Str word) {
    for (Str rejected : REJECTED_WORDS) {
        if (rejected == word) return true;
    }
    return false;
}

// expression_peek_control passes over the words that are not rejected.
constexpr bool control_words_are_rejected() {
    for (Str word : EXPRESSION_CONTROL_KEYWORDS) {
        if (!is_in_rejected_words(word)) return false;
    }
    return is_in_rejected_words("try") && is_in_rejected_words("async");
}
static_assert(control_words_are_rejected());

}  // namespace

bool expression_peek_control(const Cursor& cursor, const ExpressionContext& context) {
    if (peek_lifetime(cursor)) return true;
    Opt<TokenTree> next = cursor.peek();
    if (!next || !next->is_ident()) return false;
    // Every word tested below is a rejected word; most identifiers are not.
    if (!is_rejected_word(next->as_ident().text())) return false;
    if (is_ident_in(*next, EXPRESSION_CONTROL_KEYWORDS)) return true;
    if (next->is_ident("try")) return expression_peek_block_after(cursor, "", context);
    if (next->is_ident("async")) return expression_peek_block_after(cursor, "move", context);
    return false;
}

Failure expression_read_control(Reader& reader, Cursor& cursor, const ExpressionContext& context,
                                bool& block_like) {
    Opt<TokenTree> next = cursor.peek();
    block_like = true;
    if (peek_lifetime(cursor)) return expression_read_labelled(reader, cursor);
    if (next->is_ident("if")) return expression_read_if(reader, cursor);
    if (next->is_ident("match")) return expression_read_match(reader, cursor);
    if (expression_peek_loop(cursor)) return expression_read_loop(reader, cursor);
    if (next->is_ident("unsafe") || next->is_ident("const") || next->is_ident("try")) {
        reader.keyword(cursor.bump().as_ident());
        return read_block(reader, cursor);
    }
    block_like = false;
    if (next->is_ident("async")) {
        reader.keyword(cursor.bump().as_ident());
        eat_keyword(reader, cursor, "move");
        return read_block(reader, cursor);
    }
    if (next->is_ident("let")) return expression_read_let(reader, cursor, context);
    return expression_read_jump(reader, cursor, context);
}

}  // namespace corresponds
