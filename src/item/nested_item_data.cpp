// Structs, enums and unions: the items made of fields.
#include "item/attribute.hpp"
#include "item/expression.hpp"
#include "item/generics.hpp"
#include "item/nested_item_parts.hpp"
#include "item/type.hpp"
#include "item/visibility.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

// `NAME: Type`, with a default value `= expression` where one is given.
Failure data_read_named_field(Reader& reader, Cursor& cursor) {
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    if (Failure failure = take_punctuation(reader, cursor, ":")) return failure;
    if (Failure failure = read_type(reader, cursor)) return failure;
    if (!eat_punctuation(reader, cursor, "=")) return none;
    return read_expression(reader, cursor);
}

// The type is the whole field. The signature matches FieldReader so that data_read_fields can run
// the same loop for both kinds of field.
Failure data_read_tuple_field(Reader& reader, Cursor& cursor) { return read_type(reader, cursor); }

// The fields (or an enum's variants) in a group, each with its attributes and
// visibility, separated by commas, a trailing one included; `read_field`
// reads one after them. Inlined into each caller, so that items nested in
// a field's type or a discriminant cost the stack no frame more.
template <typename FieldReader>
CORRESPONDS_ALWAYS_INLINE Failure data_read_fields(Reader& reader, Cursor& cursor, Delimiter delimiter,
                                                   FieldReader read_field) {
    Result<Cursor> entered = enter_group(reader, cursor, delimiter);
    if (!entered) return entered.error();
    Cursor& contents = *entered;
    while (!contents.at_end()) {
        if (Failure failure = read_outer_attributes(reader, contents)) return failure;
        if (Failure failure = read_visibility_to_tape(reader, contents)) return failure;
        if (Failure failure = read_field(reader, contents)) return failure;
        if (contents.at_end()) break;
        if (Failure failure = take_punctuation(reader, contents, ",")) return failure;
    }
    leave_group(reader, contents);
    return none;
}

Failure data_read_named_fields(Reader& reader, Cursor& cursor) {
    return data_read_fields(reader, cursor, Delimiter::Brace, data_read_named_field);
}

Failure data_read_tuple_fields(Reader& reader, Cursor& cursor) {
    return data_read_fields(reader, cursor, Delimiter::Parenthesis, data_read_tuple_field);
}

// The keyword, the name and the generic parameters.
Failure data_read_head(Reader& reader, Cursor& cursor) {
    // The token is bumped unchecked, so the cursor must already stand on the item's keyword. The
    // where clause is left to the callers because its place depends on the form of the item.
    reader.keyword(cursor.bump().as_ident());
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    return read_item_generics(reader, cursor);
}

// A struct after `where`: named fields or `;`.
Failure data_read_struct_after_where(Reader& reader, Cursor& cursor) {
    // Parentheses are not accepted here, because a tuple struct has its where clause after the
    // fields.
    if (cursor.peek_group(Delimiter::Brace)) return data_read_named_fields(reader, cursor);
    // This peek lets the error offer both forms; take_punctuation is told only of `;`.
    if (!peek_punctuation(cursor, ";")) {
        return Expected::none_of(cursor, {messages::names::curly_braces, messages::names::semicolon});
    }
    return take_punctuation(reader, cursor, ";");
}

// A variant: its name, then tuple or named fields, then a discriminant.
Failure data_read_variant(Reader& reader, Cursor& cursor) {
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    // A unit variant takes neither branch and goes straight on to the discriminant test.
    if (cursor.peek_group(Delimiter::Parenthesis)) {
        if (Failure failure = data_read_tuple_fields(reader, cursor)) return failure;
    } else if (cursor.peek_group(Delimiter::Brace)) {
        if (Failure failure = data_read_named_fields(reader, cursor)) return failure;
    }
    // The test follows every form, so `A = 1` and `B(u8) = 2` both end in read_expression.
    if (!eat_punctuation(reader, cursor, "=")) return none;
    return read_expression(reader, cursor);
}

}  // namespace

Failure read_item_generics(Reader& reader, Cursor& cursor) {
    // Missing parameters are no error: nothing is consumed, and callers need no check of their
    // own.
    if (!cursor.peek_punct('<')) return none;
    return read_generic_params(reader, cursor);
}

Failure read_item_where_clause(Reader& reader, Cursor& cursor) {
    if (!cursor.peek_ident("where")) return none;
    return read_where_clause(reader, cursor);
}

Failure read_struct(Reader& reader, Cursor& cursor) {
    if (Failure failure = data_read_head(reader, cursor)) return failure;
    // A clause before the fields, as in `struct S<T> where T: Copy { x: T }`, is settled first,
    // which leaves the branches below with the forms that have none here.
    if (cursor.peek_ident("where")) {
        if (Failure failure = read_where_clause(reader, cursor)) return failure;
        return data_read_struct_after_where(reader, cursor);
    }
    if (cursor.peek_group(Delimiter::Brace)) return data_read_named_fields(reader, cursor);
    if (cursor.peek_group(Delimiter::Parenthesis)) {
        if (Failure failure = data_read_tuple_fields(reader, cursor)) return failure;
        // In a tuple struct the order is fields, clause, `;`, as in `struct P<T>(T) where T:
        // Copy;`. The closing `;` is required even without a clause.
        if (Failure failure = read_item_where_clause(reader, cursor)) return failure;
        return take_punctuation(reader, cursor, ";");
    }
    // What remains is the unit form. The error names all three ways to go on, since no where
    // clause has ruled out parentheses.
    if (!peek_punctuation(cursor, ";")) {
        return Expected::none_of(
            cursor, {messages::names::curly_braces, messages::names::parentheses, messages::names::semicolon});
    }
    return take_punctuation(reader, cursor, ";");
}

Failure read_enum(Reader& reader, Cursor& cursor) {
    if (Failure failure = data_read_head(reader, cursor)) return failure;
    if (Failure failure = read_item_where_clause(reader, cursor)) return failure;
    return data_read_fields(reader, cursor, Delimiter::Brace, data_read_variant);
}

Failure read_union(Reader& reader, Cursor& cursor) {
    // `union` is an ordinary identifier elsewhere, so the caller must have settled that an item
    // begins here.
    if (Failure failure = data_read_head(reader, cursor)) return failure;
    if (Failure failure = read_item_where_clause(reader, cursor)) return failure;
    return data_read_named_fields(reader, cursor);
}

}  // namespace corresponds
