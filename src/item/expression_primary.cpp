// The operand forms of expressions without operators: literals, paths with
// struct literals and macro invocations, tuples, arrays and closures.
#include "item/attribute.hpp"
#include "item/expression_parts.hpp"
#include "item/path.hpp"
#include "item/pattern.hpp"
#include "item/statement.hpp"
#include "item/type.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

bool expression_peek_macro_bang(const Cursor& cursor) {
    return cursor.peek_punct('!') && !peek_punctuation(cursor, "!=");
}

bool expression_peek_try_macro(const Cursor& cursor) {
    Cursor after = cursor;
    after.bump();
    return expression_peek_macro_bang(after);
}

// `try!` of edition 2015: `try` is no identifier, but names this macro.
EXPRESSION_OUT_OF_LINE Failure expression_read_try_macro(Reader& reader, Cursor& cursor) {
    reader.copy(cursor.bump());
    return read_macro_arguments(reader, cursor);
}

// `async` begins a closure; on edition 2015, where it is an identifier, only
// before `move` or `|`, and before a lone `|` only where a closure's
// parameters follow (see expression_read_async_closure).
bool expression_peek_async_closure(const Reader& reader, const Cursor& cursor) {
    if (!cursor.peek_ident("async")) return false;
    if (!cursor.edition_2015()) return true;
    Opt<TokenTree> second = cursor.peek_second();
    if (second && second->is_punct('|')) return !reader.not_async_closures.contains(cursor.peek()->index());
    return second && second->is_ident("move");
}

// Whether `async` stands before a lone `|`, which on edition 2015 may also
// be the operator `|` after a value named `async`.
bool expression_peek_async_bar(const Cursor& cursor) {
    if (!cursor.edition_2015() || !cursor.peek_ident("async")) return false;
    Cursor after = cursor;
    after.bump();
    return after.peek_punct('|') && !peek_punctuation(after, "||");
}

// `{ field: value, shorthand, 0: value, ..base }` after a path.
EXPRESSION_OUT_OF_LINE Failure expression_read_struct(Reader& reader, Cursor& cursor) {
    Cursor fields = enter_next_group(reader, cursor);
    while (!fields.at_end()) {
        if (Failure failure = read_outer_attributes(reader, fields)) return failure;
        if (expression_peek_range(fields)) {
            reader.punctuation(*expect_punctuation(fields, ".."));
            if (!fields.at_end()) {
                if (Failure failure = expression_read_nested(reader, fields)) return failure;
            }
            break;
        }
        Opt<TokenTree> next = fields.peek();
        bool index = next && next->is_literal() && expression_is_index(next->as_literal().text());
        if (index) {
            reader.copy(fields.bump());
        } else if (Failure failure = take_identifier(reader, fields)) {
            return failure;
        }
        if (index || (fields.peek_punct(':') && !peek_punctuation(fields, "::"))) {
            if (Failure failure = take_punctuation(reader, fields, ":")) return failure;
            if (Failure failure = expression_read_nested(reader, fields)) return failure;
        }
        if (fields.at_end()) break;
        if (Failure failure = take_punctuation(reader, fields, ",")) return failure;
    }
    leave_group(reader, fields);
    return none;
}

// A path, then a macro invocation's `!` and arguments or a struct literal.
EXPRESSION_OUT_OF_LINE Failure expression_read_path_form(Reader& reader, Cursor& cursor, const ExpressionContext& context) {
    if (Failure failure = read_path(reader, cursor, PathStyle::Expression)) return failure;
    if (expression_peek_macro_bang(cursor)) return read_macro_arguments(reader, cursor);
    if (!context.no_struct && cursor.peek_group(Delimiter::Brace)) {
        return expression_read_struct(reader, cursor);
    }
    return none;
}

// `[]`, `[a, b,]` or `[value; length]`.
EXPRESSION_OUT_OF_LINE Failure expression_read_array(Reader& reader, Cursor& cursor) {
    Cursor elements = enter_next_group(reader, cursor);
    if (!elements.at_end()) {
        if (Failure failure = expression_read_nested(reader, elements)) return failure;
        if (elements.peek_punct(';')) {
            reader.punct(elements.bump().as_punct());
            if (Failure failure = expression_read_nested(reader, elements)) return failure;
        } else if (!elements.at_end()) {
            if (!elements.peek_punct(',')) return elements.error_here(messages::expected_comma_or_semicolon);
            reader.punct(elements.bump().as_punct());
            if (Failure failure = expression_read_list(reader, elements)) return failure;
        }
    }
    leave_group(reader, elements);
    return none;
}

// `()`, `(a)`, `(a,)`, `(a, b)`.
EXPRESSION_OUT_OF_LINE Failure expression_read_parenthesized(Reader& reader, Cursor& cursor) {
    Cursor elements = enter_next_group(reader, cursor);
    if (Failure failure = expression_read_list(reader, elements)) return failure;
    leave_group(reader, elements);
    return none;
}

// `|pattern: Type, …|` or `||`.
Failure expression_read_closure_parameters(Reader& reader, Cursor& cursor) {
    if (eat_punctuation(reader, cursor, "||")) return none;
    if (Failure failure = take_punctuation(reader, cursor, "|")) return failure;
    for (;;) {
        if (eat_punctuation(reader, cursor, "|")) return none;
        if (Failure failure = read_outer_attributes(reader, cursor)) return failure;
        if (Failure failure = read_pattern(reader, cursor, PatternAlternatives::NotAllowed)) return failure;
        if (cursor.peek_punct(':') && !peek_punctuation(cursor, "::")) {
            reader.punct(cursor.bump().as_punct());
            if (Failure failure = read_type(reader, cursor)) return failure;
        }
        if (eat_punctuation(reader, cursor, "|")) return none;
        if (Failure failure = take_punctuation(reader, cursor, ",")) return failure;
    }
}

// On edition 2015 `async | b` is a value named `async` or'ed with `b`; on
// later editions `async |x| x` is a closure, and rustc hands the attribute
// both alike. The two write back the same tokens, so the reading is chosen
// by what accepts more: a closure where `|…|` reads as its parameters
// (which may hold `:`, `,`, `mut` and more that no operand of `|` may), else
// the value.
// A failed try is remembered, so that a run of them nested in one another
// is tried once each.
EXPRESSION_OUT_OF_LINE bool expression_read_async_closure(Reader& reader, Cursor& cursor) {
    Reader::Mark mark = reader.mark();
    Cursor start = cursor;
    reader.keyword(cursor.bump().as_ident());
    if (!expression_read_closure_parameters(reader, cursor)) return true;
    reader.reset(mark);
    reader.not_async_closures.add(start.peek()->index(), start.buffer().size());
    cursor = start;
    return false;
}

// `async`? `move`? parameters, then a body: any expression, or a block
// after a return type.
EXPRESSION_OUT_OF_LINE Failure expression_read_closure(Reader& reader, Cursor& cursor, const ExpressionContext& context) {
    if (expression_peek_async_bar(cursor)) {
        if (!expression_read_async_closure(reader, cursor)) return expression_read_path_form(reader, cursor, context);
    } else {
        eat_keyword(reader, cursor, "async");
        eat_keyword(reader, cursor, "move");
        if (Failure failure = expression_read_closure_parameters(reader, cursor)) return failure;
    }
    if (eat_punctuation(reader, cursor, "->")) {
        if (Failure failure = read_type(reader, cursor, TypeBounds::NotAllowed)) return failure;
        return read_block(reader, cursor);
    }
    ExpressionContext body;
    body.no_struct = context.no_struct;
    return expression_climb(reader, cursor, body, STRENGTH_ANY);
}

}  // namespace

namespace {

enum class PrimaryKind { None, Token, Parentheses, Array, Block, Control, TryMacro, Closure, Path };

// Which primary form begins at the cursor, decided by its first tokens.
EXPRESSION_OUT_OF_LINE PrimaryKind expression_primary_kind(const Reader& reader, const Cursor& cursor,
                                                          const ExpressionContext& context) {
    Opt<TokenTree> next = cursor.peek();
    if (!next) return PrimaryKind::None;
    if (next->is_literal()) return PrimaryKind::Token;
    if (next->is_group(Delimiter::Parenthesis)) return PrimaryKind::Parentheses;
    if (next->is_group(Delimiter::Bracket)) return PrimaryKind::Array;
    if (next->is_group(Delimiter::Brace)) return PrimaryKind::Block;
    if (expression_peek_control(cursor, context)) return PrimaryKind::Control;
    if (next->is_ident("true") || next->is_ident("false") || next->is_ident("_")) return PrimaryKind::Token;
    if (next->is_ident("try") && expression_peek_try_macro(cursor)) return PrimaryKind::TryMacro;
    if (expression_peek_async_closure(reader, cursor) || next->is_ident("move") || next->is_punct('|')) {
        return PrimaryKind::Closure;
    }
    return can_begin_path(cursor) ? PrimaryKind::Path : PrimaryKind::None;
}

// A literal, `true`, `false` or `_`.
EXPRESSION_OUT_OF_LINE void expression_take_token(Reader& reader, Cursor& cursor) {
    TokenTree token = cursor.bump();
    if (token.is_literal()) {
        reader.copy(token);
    } else {
        reader.keyword(token.as_ident());
    }
}

EXPRESSION_OUT_OF_LINE Failure expression_no_primary(const Cursor& cursor) {
    return cursor.error_here(messages::expected_expression);
}

}  // namespace

// A dispatcher only: each form is read out of line, so that the frames of
// the forms that nest stay small.
Failure expression_read_primary(Reader& reader, Cursor& cursor, const ExpressionContext& context,
                                bool& block_like) {
    block_like = false;
    switch (expression_primary_kind(reader, cursor, context)) {
        case PrimaryKind::None: return expression_no_primary(cursor);
        case PrimaryKind::Token: expression_take_token(reader, cursor); return none;
        case PrimaryKind::Parentheses: return expression_read_parenthesized(reader, cursor);
        case PrimaryKind::Array: return expression_read_array(reader, cursor);
        case PrimaryKind::Block: block_like = true; return read_block(reader, cursor);
        case PrimaryKind::Control: return expression_read_control(reader, cursor, context, block_like);
        case PrimaryKind::TryMacro: return expression_read_try_macro(reader, cursor);
        case PrimaryKind::Closure: return expression_read_closure(reader, cursor, context);
        case PrimaryKind::Path: return expression_read_path_form(reader, cursor, context);
    }
    return none;
}

}  // namespace corresponds
