/*
 * Reads one attribute at a time from the cursor, writing its tokens to the reader's tape and
 * filling an `Attribute` record as it goes. The brackets hold a path, then nothing, one delimited
 * group or `=` and a value; the `unsafe(…)` form wraps the same contents in parentheses and shares
 * their reader. A value is first tried as a lone literal on a copy of the cursor, and only then
 * read as an expression. The two loops at the end drop the records, so there the tape alone keeps
 * what was read.
 */
#include "item/attribute.hpp"

#include "item/expression.hpp"
#include "item/keywords.hpp"
#include "item/path.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

// Judges by the first character alone: `1.5` and `0xFF` pass, while a string or character literal
// starts with a quote and fails, so `-"a"` is no negative literal.
bool is_number_literal(const TokenTree& tree) {
    if (!tree.is_literal()) return false;
    Str text = tree.as_literal().text();
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

// The value when the rest of the brackets is exactly one literal: a literal,
// `-` and a number, `true` or `false`.
Opt<AttributeValue> read_single_literal(Cursor cursor) {
    Opt<TokenTree> next = cursor.peek();
    if (!next) return none;
    AttributeValue value;
    if (next->is_literal()) {
        value.kind = AttributeValue::Kind::Literal;
    } else if (next->is_ident("true") || next->is_ident("false")) {
        value.kind = AttributeValue::Kind::Keyword;
    } else if (next->is_punct('-')) {
        value.kind = AttributeValue::Kind::NegativeLiteral;
        // The sign is consumed first so that the peek below sees the number: `-1` gives `minus`
        // `-` and `token` `1`.
        value.minus = cursor.bump().as_punct();
        next = cursor.peek();
        if (!next || !is_number_literal(*next)) return none;
    } else {
        return none;
    }
    value.token = cursor.bump();
    // In `1 + 2` the literal `1` is followed by more, so nothing is returned and the whole value
    // is read as an expression.
    if (!cursor.at_end()) return none;
    return value;
}

void write_single_literal(Reader& reader, const AttributeValue& value) {
    switch (value.kind) {
        case AttributeValue::Kind::Literal: reader.copy(value.token); break;
        case AttributeValue::Kind::NegativeLiteral:
            reader.negative_literal(value.minus, value.token.as_literal());
            break;
        case AttributeValue::Kind::Keyword: reader.keyword(value.token.as_ident()); break;
        // Nothing to write: reading the expression has already put it on the tape.
        case AttributeValue::Kind::Expression: break;
    }
}

Result<AttributeValue> read_value(Reader& reader, Cursor& cursor) {
    if (Opt<AttributeValue> literal = read_single_literal(cursor)) {
        // The literal was read on a copy, so this cursor still stands before it; the literal is
        // known to fill the rest.
        cursor.bump_all();
        write_single_literal(reader, *literal);
        return *literal;
    }
    Opt<TokenTree> second = cursor.peek_second();
    // Tested before the expression is read, because an expression may itself begin with outer
    // attributes and would accept `#[…]` here.
    if (cursor.peek_punct('#') && second && second->is_group(Delimiter::Bracket)) {
        return cursor.error_here(messages::attribute_inside_attribute);
    }
    // A macro fragment in the value must not gain parentheses. The former setting is put back
    // before the failure is looked at, so both ways out restore it.
    bool parenthesize = reader.parenthesize_fragments;
    reader.parenthesize_fragments = false;
    Failure failure = read_expression(reader, cursor);
    reader.parenthesize_fragments = parenthesize;
    if (failure) return move(*failure);
    AttributeValue value;
    value.kind = AttributeValue::Kind::Expression;
    return value;
}

Failure read_contents(Reader& reader, Cursor& cursor, Attribute& attribute) {
    Result<Path> path = read_simple_path(cursor);
    if (!path) return path.error();
    attribute.path = move(*path);
    write_simple_path(reader.tape, attribute.path);
    Opt<TokenTree> next = cursor.peek();
    if (next && next->is_visible_group()) {
        attribute.content = Attribute::Content::Arguments;
        attribute.arguments = cursor.bump().as_group();
        // The arguments are copied as they stand, without being parsed.
        reader.verbatim(attribute.arguments);
    } else if (next && next->is_punct('=')) {
        attribute.content = Attribute::Content::Value;
        attribute.equals = cursor.bump().as_punct();
        reader.punct(attribute.equals);
        Result<AttributeValue> value = read_value(reader, cursor);
        if (!value) return value.error();
        attribute.value = *value;
    }
    return none;
}

// `unsafe ( PATH ARGS )`: the parentheses hold what a plain attribute holds.
Failure read_unsafe_contents(Reader& reader, Cursor& cursor, Attribute& attribute) {
    attribute.unsafe_keyword = cursor.bump().as_ident();
    reader.keyword(*attribute.unsafe_keyword);
    Result<Cursor> entered = enter_group(reader, cursor, Delimiter::Parenthesis, attribute.unsafe_parentheses);
    if (!entered) return entered.error();
    Cursor& contents = *entered;
    if (Failure failure = read_contents(reader, contents, attribute)) return failure;
    leave_group(reader, contents);
    return none;
}

}  // namespace

// Both tokens are needed, as `#` alone also begins an outer attribute.
bool peek_inner_attribute(const Cursor& cursor) {
    Opt<TokenTree> second = cursor.peek_second();
    return cursor.peek_punct('#') && second && second->is_punct('!');
}

Result<Attribute> read_attribute(Reader& reader, Cursor& cursor, AttributeStyle style) {
    // Taken before `#` is written, so that `written` spans the attribute from `#` through its
    // closing bracket.
    uint32_t begin = reader.position();
    Attribute attribute;
    attribute.pound = cursor.bump().as_punct();
    reader.punct(attribute.pound);
    if (style == AttributeStyle::Inner) {
        // Consumed unchecked: for the inner style the caller must already have seen `#` and `!`.
        attribute.bang = cursor.bump().as_punct();
        reader.punct(*attribute.bang);
    }
    Result<Cursor> entered = enter_group(reader, cursor, Delimiter::Bracket, attribute.brackets);
    if (!entered) return entered.error();
    Cursor& contents = *entered;
    Failure failure = contents.peek_ident(UNSAFE_ATTRIBUTE_KEYWORD)
                          ? read_unsafe_contents(reader, contents, attribute)
                          : read_contents(reader, contents, attribute);
    if (failure) return move(*failure);
    leave_group(reader, contents);
    attribute.written = reader.since(begin);
    return attribute;
}

Failure read_outer_attributes(Reader& reader, Cursor& cursor) {
    while (cursor.peek_punct('#')) {
        Result<Attribute> attribute = read_attribute(reader, cursor, AttributeStyle::Outer);
        if (!attribute) return attribute.error();
    }
    return none;
}

Failure read_inner_attributes(Reader& reader, Cursor& cursor) {
    // Stops at a plain `#[…]`, which is left for whatever follows the inner attributes.
    while (peek_inner_attribute(cursor)) {
        Result<Attribute> attribute = read_attribute(reader, cursor, AttributeStyle::Inner);
        if (!attribute) return attribute.error();
    }
    return none;
}

}  // namespace corresponds
