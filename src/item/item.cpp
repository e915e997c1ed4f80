#include "item/item.hpp"

#include "item/attribute.hpp"
#include "item/signature.hpp"
#include "item/visibility.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

Failure read_outer_attributes(ReadState& state, Cursor& cursor, std::vector<Attribute>& out) {
    while (cursor.peek_punct('#')) {
        Result<Attribute> attribute = read_attribute(state, cursor, AttributeStyle::Outer);
        if (!attribute) return attribute.error();
        out.push_back(std::move(*attribute));
    }
    return std::nullopt;
}

Result<Body> read_body(Cursor& cursor) {
    Result<Group> braces = expect_group(cursor, Delimiter::Brace);
    if (!braces) return braces.error();
    // The statement grammar is not read yet: the contents are kept as read.
    return Body{*braces};
}

// A token left unread in a group, else one after the body.
Failure check_rest(const ReadState& state, const Cursor& cursor) {
    if (state.leftover) return Diagnostic::at_span(*state.leftover, std::string(messages::unexpected_token));
    if (std::optional<TokenTree> next = cursor.peek()) {
        return Diagnostic::at_span(next->span(), std::string(messages::unexpected_token));
    }
    return std::nullopt;
}

}  // namespace

Result<FunctionItem> read_function_item(const TokenStream& item) {
    ReadState state;
    Cursor cursor = Cursor::over(item);
    FunctionItem function;
    if (Failure failure = read_outer_attributes(state, cursor, function.attributes)) {
        return std::move(*failure);
    }
    Result<Visibility> visibility = read_visibility(state, cursor);
    if (!visibility) return visibility.error();
    function.visibility = std::move(*visibility);
    Result<Signature> signature = read_signature(cursor);
    if (!signature) return signature.error();
    function.signature = std::move(*signature);
    Result<Body> body = read_body(cursor);
    if (!body) return body.error();
    function.body = *body;
    if (Failure failure = check_rest(state, cursor)) return std::move(*failure);
    return function;
}

}  // namespace corresponds
