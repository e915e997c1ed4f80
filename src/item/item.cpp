/*
 * Turns the token stream of one function into a FunctionItem record. Attributes, visibility,
 * signature and body are read in that order, since one cursor moves forward through them all. They
 * share one reader, whose tape is handed to the record at the end. The first failure ends the
 * reading and is returned in place of a record.
 */
#include "item/item.hpp"

#include "item/attribute.hpp"
#include "item/signature.hpp"
#include "item/statement.hpp"
#include "item/visibility.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

Failure read_attribute_list(Reader& reader, Cursor& cursor, Vec<Attribute>& out) {
    // For `#[a] #[b] fn f() {}` this runs twice and stops at `fn`; without attributes `out` stays
    // as it was.
    while (cursor.peek_punct('#')) {
        Result<Attribute> attribute = read_attribute(reader, cursor, AttributeStyle::Outer);
        if (!attribute) return attribute.error();
        out.push_back(move(*attribute));
    }
    return none;
}

Result<Body> read_body(Reader& reader, Cursor& cursor) {
    Result<Group> braces = expect_group(cursor, Delimiter::Brace);
    if (!braces) return braces.error();
    // Taken before the group is begun and closed after it is left, so the body's range covers what
    // both steps write.
    uint32_t begin = reader.position();
    reader.begin(*braces);
    Cursor contents = cursor.inside(*braces);
    if (Failure failure = read_block_contents(reader, contents)) return move(*failure);
    // Returns no failure itself: a token left unread in a group shows up in `reader.leftover`,
    // which check_rest must look at.
    leave_group(reader, contents);
    return Body{*braces, reader.since(begin)};
}

// A token left unread in a group, else one after the body.
Failure check_rest(const Reader& reader, const Cursor& cursor) {
    if (reader.leftover) return Diagnostic::at_span(*reader.leftover, messages::unexpected_token);
    if (Opt<TokenTree> next = cursor.peek()) {
        return Diagnostic::at_span(next->span(), messages::unexpected_token);
    }
    return none;
}

}  // namespace

Result<FunctionItem> read_function_item(const TokenStream& item, const ReadOptions& options) {
    Reader reader(item.buffer().span_count());
    // The item is written back about token for token; the text is that of
    // the keywords and punctuation written anew.
    reader.tape.reserve(item.end_index() - item.begin_index() + 16, 256);
    Cursor cursor = Cursor::over(item, options.edition_2015_words);
    FunctionItem function(item.buffer().span_count());
    if (Failure failure = read_attribute_list(reader, cursor, function.attributes)) {
        return move(*failure);
    }
    Result<Visibility> visibility = read_visibility(reader, cursor);
    if (!visibility) return visibility.error();
    function.visibility = move(*visibility);
    Result<Signature> signature = read_signature(reader, cursor);
    if (!signature) return signature.error();
    function.signature = move(*signature);
    Result<Body> body = read_body(reader, cursor);
    if (!body) return body.error();
    function.body = *body;
    // Runs while the reader is still whole; in `fn f() {} x` it rejects `x`.
    if (Failure failure = check_rest(reader, cursor)) return move(*failure);
    function.tape = move(reader.tape);
    return function;
}

}  // namespace corresponds
