#include "item/attribute.hpp"

#include "item/keywords.hpp"
#include "item/path.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

bool is_number_literal(const TokenTree& tree) {
    if (!tree.is_literal()) return false;
    std::string_view text = tree.as_literal().text();
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

// The value when the rest of the brackets is exactly one literal: a literal,
// `-` and a number, `true` or `false`.
std::optional<AttributeValue> read_single_literal(Cursor cursor) {
    std::optional<TokenTree> next = cursor.peek();
    if (!next) return std::nullopt;
    AttributeValue value;
    if (next->is_literal()) {
        value.kind = AttributeValue::Kind::Literal;
    } else if (next->is_ident("true") || next->is_ident("false")) {
        value.kind = AttributeValue::Kind::Keyword;
    } else if (next->is_punct('-')) {
        value.kind = AttributeValue::Kind::NegativeLiteral;
        value.minus = cursor.bump().as_punct();
        next = cursor.peek();
        if (!next || !is_number_literal(*next)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    value.token = cursor.bump();
    if (!cursor.at_end()) return std::nullopt;
    return value;
}

Result<AttributeValue> read_value(Cursor& cursor) {
    if (std::optional<AttributeValue> literal = read_single_literal(cursor)) {
        cursor.bump_all();
        return *literal;
    }
    std::optional<TokenTree> second = cursor.peek_second();
    if (cursor.peek_punct('#') && second && second->is_group(Delimiter::Bracket)) {
        return cursor.error_here(messages::attribute_inside_attribute);
    }
    if (cursor.at_end()) return cursor.error_here(messages::expected_expression);
    // The expression grammar is not read yet: the value is kept as read.
    AttributeValue value;
    value.kind = AttributeValue::Kind::Expression;
    value.expression = KeptTokens{cursor.index(), cursor.end()};
    cursor.bump_all();
    return value;
}

Failure read_contents(Cursor& cursor, Attribute& attribute) {
    Result<Path> path = read_simple_path(cursor);
    if (!path) return path.error();
    attribute.path = std::move(*path);
    std::optional<TokenTree> next = cursor.peek();
    if (next && next->is_visible_group()) {
        attribute.content = Attribute::Content::Arguments;
        attribute.arguments = cursor.bump().as_group();
    } else if (next && next->is_punct('=')) {
        attribute.content = Attribute::Content::Value;
        attribute.equals = cursor.bump().as_punct();
        Result<AttributeValue> value = read_value(cursor);
        if (!value) return value.error();
        attribute.value = *value;
    }
    return std::nullopt;
}

// `unsafe ( PATH ARGS )`: the parentheses hold what a plain attribute holds.
Failure read_unsafe_contents(ReadState& state, Cursor& cursor, Attribute& attribute) {
    attribute.unsafe_keyword = cursor.bump().as_ident();
    Result<Group> parentheses = expect_group(cursor, Delimiter::Parenthesis);
    if (!parentheses) return parentheses.error();
    attribute.unsafe_parentheses = *parentheses;
    Cursor contents = Cursor::inside(attribute.unsafe_parentheses);
    if (Failure failure = read_contents(contents, attribute)) return failure;
    finish_group(state, contents);
    return std::nullopt;
}

}  // namespace

Result<Attribute> read_attribute(ReadState& state, Cursor& cursor, AttributeStyle style) {
    Attribute attribute;
    attribute.pound = cursor.bump().as_punct();
    if (style == AttributeStyle::Inner) attribute.bang = cursor.bump().as_punct();
    Result<Group> brackets = expect_group(cursor, Delimiter::Bracket);
    if (!brackets) return brackets.error();
    attribute.brackets = *brackets;
    Cursor contents = Cursor::inside(attribute.brackets);
    Failure failure = contents.peek_ident(UNSAFE_ATTRIBUTE_KEYWORD)
                          ? read_unsafe_contents(state, contents, attribute)
                          : read_contents(contents, attribute);
    if (failure) return std::move(*failure);
    finish_group(state, contents);
    return attribute;
}

}  // namespace corresponds
