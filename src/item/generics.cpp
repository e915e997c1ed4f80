/*
 * Reads generic parameter lists and where clauses from a cursor, writing each token to the
 * reader's tape as it is accepted. A parameter goes through its attributes, then the rule for its
 * kind (lifetime, type, const or `_`), and its stretch of tape is recorded so that lifetimes can
 * be moved to the front once the list is read. An empty list or a where clause without predicates
 * is consumed from the cursor but cut back off the tape. Both entry points take their first token
 * unchecked, so the caller must already stand at `<` or at the where keyword.
 */
#include "item/generics.hpp"

#include "item/attribute.hpp"
#include "item/expression.hpp"
#include "item/lookahead.hpp"
#include "item/type.hpp"
#include "item/type_path.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

// One parameter on the tape, its attributes and its comma included.
struct GenericParam {
    // Half-open range of tape positions. Nothing is written between two parameters, so one range
    // begins where the previous one ended; the reordering depends on that.
    TapeRange written;
    bool lifetime = false;
    // False only for a final parameter written without a trailing comma.
    bool comma = false;
};

// `'a`, `'a + 'b`, or nothing: the bounds of a lifetime.
Failure generics_read_lifetime_bounds(Reader& reader, Cursor& cursor) {
    // Testing for a lifetime on each turn lets the list be empty or end in a `+`, as in `'a: 'b
    // +`.
    while (peek_lifetime(cursor)) {
        if (Failure failure = take_lifetime(reader, cursor)) return failure;
        if (!cursor.peek_punct('+')) break;
        reader.punct(cursor.bump().as_punct());
    }
    return none;
}

Failure generics_read_lifetime_param(Reader& reader, Cursor& cursor) {
    if (Failure failure = take_lifetime(reader, cursor)) return failure;
    if (!peek_lone_colon(cursor)) return none;
    reader.punct(cursor.bump().as_punct());
    return generics_read_lifetime_bounds(reader, cursor);
}

// An `=` that is no `==` or `=>`.
bool generics_peek_equals(const Cursor& cursor) {
    // Punctuation is peeked one character at a time, so a plain test for `=` would also match the
    // start of the two longer operators.
    return cursor.peek_punct('=') && !peek_punctuation(cursor, "==") && !peek_punctuation(cursor, "=>");
}

// The caller has already seen an identifier here, so the first token is copied without a check.
Failure generics_read_type_param(Reader& reader, Cursor& cursor) {
    reader.copy(cursor.bump());
    if (peek_lone_colon(cursor)) {
        reader.punct(cursor.bump().as_punct());
        if (Failure failure = read_type_bounds(reader, cursor)) return failure;
    }
    if (!generics_peek_equals(cursor)) return none;
    reader.punct(cursor.bump().as_punct());
    return read_type(reader, cursor);
}

// The default of a const parameter: a block, an identifier, a literal
// (after an optional `-`), or a macro's expression fragment.
Failure generics_read_const_default(Reader& reader, Cursor& cursor) {
    // A fragment is tested first and read as a whole expression, ahead of the narrower forms
    // below.
    if (peek_fragment(cursor)) return read_expression(reader, cursor);
    Expected expected;
    // `true` and `false` are tested outside `expected`, so they add no names of their own to the
    // error built at the end.
    if (expected.test(cursor.peek_group(Delimiter::Brace), messages::names::curly_braces) ||
        cursor.peek_ident("true") || cursor.peek_ident("false")) {
        return read_const_argument(reader, cursor);
    }
    if (expected.test(peek_identifier(cursor), messages::names::identifier)) {
        reader.copy(cursor.bump());
        return none;
    }
    Opt<TokenTree> next = cursor.peek();
    // A minus counts only where a const argument can begin with it.
    if (expected.test(next && next->is_literal(), messages::names::literal) ||
        expected.test(peek_const_argument(cursor) && cursor.peek_punct('-'), messages::names::minus)) {
        return read_const_argument(reader, cursor);
    }
    return expected.error(cursor);
}

Failure generics_read_const_param(Reader& reader, Cursor& cursor) {
    reader.keyword(cursor.bump().as_ident());
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    if (Failure failure = take_punctuation(reader, cursor, ":")) return failure;
    if (Failure failure = read_type(reader, cursor)) return failure;
    if (!generics_peek_equals(cursor)) return none;
    reader.punct(cursor.bump().as_punct());
    return generics_read_const_default(reader, cursor);
}

// One parameter after its attributes; `lifetime` tells which kind it was.
Failure generics_read_param(Reader& reader, Cursor& cursor, bool& lifetime) {
    Expected expected;
    lifetime = expected.test(peek_lifetime(cursor), messages::names::lifetime);
    if (lifetime) return generics_read_lifetime_param(reader, cursor);
    // The caller relies on `lifetime` being set before any of these branches returns.
    if (expected.test(peek_identifier(cursor), messages::names::identifier)) {
        return generics_read_type_param(reader, cursor);
    }
    if (expected.test(cursor.peek_ident("const"), messages::names::const_keyword)) {
        return generics_read_const_param(reader, cursor);
    }
    // `_` alone, with no bounds and no default.
    if (cursor.peek_ident("_")) {
        reader.keyword(cursor.bump().as_ident());
        return none;
    }
    return expected.error(cursor);
}

// Moves the lifetime parameters before the others, each with its comma; a
// comma at the call site follows the last one when it had none.
void generics_lifetimes_first(Reader& reader, const Vec<GenericParam>& params) {
    // `moved` becomes true only when a lifetime follows some other parameter; a list already in
    // order leaves the tape untouched.
    bool other_seen = false;
    bool moved = false;
    const GenericParam* last_lifetime = nullptr;
    for (const GenericParam& param : params) {
        if (!param.lifetime) {
            other_seen = true;
            continue;
        }
        moved = moved || other_seen;
        last_lifetime = &param;
    }
    if (!moved) return;
    // Every parameter but the final one must have a comma, so it is missing only when a lifetime
    // ends the list. That lifetime is about to stand before others and needs one.
    bool insert_comma = !last_lifetime->comma;
    // Written at the end of the tape, behind all the ranges, where the loop below picks it up as
    // `tape.back()`.
    if (insert_comma) reader.inserted_punct(',', Span::call_site());
    Instructions& tape = reader.tape.raw_instructions();
    uint32_t begin = params.front().written.begin;
    Instructions ordered;
    ordered.reserve(tape.size() - begin);
    // Two passes, lifetimes then the rest, keep the written order within each kind. `T, 'a, U, 'b`
    // becomes `'a, 'b, T, U,`: the inserted comma follows `'b`, and `U` keeps its own as a
    // trailing comma.
    for (bool lifetimes : {true, false}) {
        for (const GenericParam& param : params) {
            if (param.lifetime != lifetimes) continue;
            ordered.append(tape.begin() + param.written.begin, tape.begin() + param.written.end);
        }
        if (lifetimes && insert_comma) ordered.push_back(tape.back());
    }
    // The adjoining ranges and the inserted comma, if there is one, cover the tape from `begin` to
    // its end, so `ordered` has exactly that length and overwrites it in place.
    for (size_t i = 0; i < ordered.size(); ++i) tape[begin + i] = ordered[i];
}

// A lifetime with its bounds, or an optional `for<…>`, a type and bounds.
Failure generics_read_predicate(Reader& reader, Cursor& cursor) {
    // Unlike in a parameter list, the colon is required here, for lifetimes and types alike,
    // though a lifetime's bounds after it may be empty.
    if (peek_lifetime(cursor)) {
        if (Failure failure = take_lifetime(reader, cursor)) return failure;
        if (Failure failure = take_punctuation(reader, cursor, ":")) return failure;
        return generics_read_lifetime_bounds(reader, cursor);
    }
    if (cursor.peek_ident("for")) {
        if (Failure failure = read_for_lifetimes(reader, cursor)) return failure;
    }
    if (Failure failure = read_type(reader, cursor)) return failure;
    if (Failure failure = take_punctuation(reader, cursor, ":")) return failure;
    return read_type_bounds(reader, cursor);
}

// Where the predicates of a where clause end.
bool generics_at_where_stop(const Cursor& cursor) {
    // These tokens are only peeked at, so they stay for the caller. The test also runs after each
    // comma, which permits a trailing one, as in `where T: A, {`.
    return cursor.at_end() || cursor.peek_group(Delimiter::Brace) || cursor.peek_punct(',') ||
           cursor.peek_punct(';') || cursor.peek_punct('=') || peek_lone_colon(cursor);
}

}  // namespace

Failure read_generic_params(Reader& reader, Cursor& cursor) {
    // Taken before `<` is written, so that truncating to it removes the bracket as well.
    uint32_t begin = reader.position();
    reader.punct(cursor.bump().as_punct());
    Vec<GenericParam> params;
    // Ends the loop for `<>` and after a trailing comma; a list without one leaves through `last`.
    // If the input runs out, reading a parameter fails, so the loop cannot spin.
    while (!cursor.peek_punct('>')) {
        GenericParam param;
        param.written.begin = reader.position();
        if (Failure failure = read_outer_attributes(reader, cursor)) return failure;
        if (Failure failure = generics_read_param(reader, cursor, param.lifetime)) return failure;
        bool last = cursor.peek_punct('>');
        if (!last) {
            if (Failure failure = take_punctuation(reader, cursor, ",")) return failure;
            param.comma = true;
        }
        param.written.end = reader.position();
        params.push_back(param);
        if (last) break;
    }
    // For `<>` the closing bracket is skipped and the opening one taken back, leaving the tape as
    // it was on entry.
    if (params.empty()) {
        cursor.bump();
        reader.tape.truncate(begin);
        return none;
    }
    // Must run before `>` is written, because the reordering treats everything from the first
    // parameter to the end of the tape as parameters.
    generics_lifetimes_first(reader, params);
    reader.punct(cursor.bump().as_punct());
    return none;
}

Failure read_where_clause(Reader& reader, Cursor& cursor) {
    uint32_t begin = reader.position();
    reader.keyword(cursor.bump().as_ident());
    bool any = false;
    while (!generics_at_where_stop(cursor)) {
        if (Failure failure = generics_read_predicate(reader, cursor)) return failure;
        any = true;
        // Without a comma the clause is over, and whatever follows is left to the caller to accept
        // or refuse.
        if (!eat_punctuation(reader, cursor, ",")) break;
    }
    // The keyword alone is dropped from the tape, though the cursor has moved past it.
    if (!any) reader.tape.truncate(begin);
    return none;
}

}  // namespace corresponds
