/*
 * Reads paths token by token and writes them to the reader's tape as it goes; simple paths are
 * instead collected into a `Path` first and written separately. `read_path_shaped` takes the first
 * segment and `read_path_rest` the others, and both hand what follows a name to
 * `read_segment_arguments`. Generic arguments lead back into types, constants and further paths,
 * so the recursive readers hold a `DepthGuard`. A `PathShape` passed by reference gathers what the
 * path contained. The peeks leave the caller's cursor where it is, and some readers rely on their
 * peek having succeeded first.
 */
#include "item/path.hpp"

#include "item/expression.hpp"
#include "item/keywords.hpp"
#include "item/statement.hpp"
#include "item/type_path.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

bool peek_segment(const Cursor& cursor) {
    Opt<TokenTree> next = cursor.peek();
    return next && (peek_identifier(cursor) || is_ident_in(*next, PATH_SEGMENT_KEYWORDS));
}

// `::` followed by `<`, or in a type also by parentheses.
bool path_peek_colons_then_arguments(const Cursor& cursor, PathStyle style) {
    if (!peek_punctuation(cursor, "::")) return false;
    // The lookahead moves a copy, so the caller's `::` stays unread. The expectation cannot fail,
    // as the peek above has just found the `::`.
    Cursor after = cursor;
    (void)expect_punctuation(after, "::");
    return after.peek_punct('<') || (style == PathStyle::Type && after.peek_group(Delimiter::Parenthesis));
}

// `<` that opens arguments; `<=` is a comparison.
bool path_peek_angle(const Cursor& cursor) {
    // `peek_punct` looks at one character and would also accept the start of `<=`. A `<<` still
    // counts as an opening, as in `Vec<<T as Trait>::X>`.
    return cursor.peek_punct('<') && !peek_punctuation(cursor, "<=");
}

// `try!(…)`: the old macro of edition-2015 code, whose name is a reserved
// word in later editions; only as a path of its own before `!`.
bool path_peek_try_macro(const Cursor& cursor) {
    if (!cursor.peek_ident("try")) return false;
    Cursor after = cursor;
    after.bump();
    // `try != x` also has a `!` next, but is a comparison.
    return after.peek_punct('!') && !peek_punctuation(after, "!=");
}

// An identifier as itself, super/self/Self/crate as keywords.
Failure path_read_segment_name(Reader& reader, Cursor& cursor) {
    if (peek_identifier(cursor)) {
        reader.copy(cursor.bump());
        return none;
    }
    Opt<TokenTree> next = cursor.peek();
    if (next && is_ident_in(*next, PATH_SEGMENT_KEYWORDS)) {
        reader.keyword(cursor.bump().as_ident());
        return none;
    }
    // No identifier is ahead here, so this call serves only to build the error.
    return expect_identifier(cursor).error();
}

// `(A, B) -> C` after `Fn` and the like: types only.
Failure path_read_parenthesized(Reader& reader, Cursor& cursor) {
    DepthGuard guard(reader);
    if (guard.too_deep()) return DepthGuard::error(cursor);
    return read_parameters_and_return(reader, cursor, [](Reader& into, Cursor& contents, bool&) {
        return read_type(into, contents);
    });
}

// A lifetime argument, unless a `+` makes it the start of an object type.
bool path_peek_lifetime_argument(const Cursor& cursor) {
    if (!peek_lifetime(cursor)) return false;
    Cursor after = cursor;
    // A lifetime is two tokens, the apostrophe and the name, hence two bumps. `'a, T` gives a
    // lifetime argument, while `'a + Trait` is left to `read_type`.
    after.bump();
    after.bump();
    return !after.peek_punct('+');
}

// An argument that begins with an identifier: a type, or `Item = T`,
// `Item: Bound` (also with arguments, as in `Item<'a> = T`).
Failure path_read_named_argument(Reader& reader, Cursor& cursor) {
    PathShape shape;
    // The name is written before its role is known. That works because a binding, a constraint and
    // a type all begin with the same name and arguments; only the token after them decides.
    shape.segments = 1;
    reader.copy(cursor.bump());
    if (Failure failure = read_segment_arguments(reader, cursor, PathStyle::Type, shape)) return failure;
    // Parentheses rule out a binding or constraint: `Fn(A)` can only be a type.
    if (!shape.parenthesized && cursor.peek_punct('=') && !peek_punctuation(cursor, "==")) {
        reader.punct(cursor.bump().as_punct());
        if (peek_const_argument(cursor)) return read_const_argument(reader, cursor);
        return read_type(reader, cursor);
    }
    if (!shape.parenthesized && peek_lone_colon(cursor)) {
        reader.punct(cursor.bump().as_punct());
        return read_type_bounds(reader, cursor);
    }
    // Neither `=` nor `:` followed, so the name was a type's first segment: for `std::fmt::Debug`,
    // `std` is already written and the rest continues from `::fmt`.
    if (Failure failure = read_path_rest(reader, cursor, PathStyle::Type, shape)) return failure;
    return read_type_after_path(reader, cursor, TypeBounds::Allowed, shape);
}

Failure path_read_generic_argument(Reader& reader, Cursor& cursor) {
    if (path_peek_lifetime_argument(cursor)) return take_lifetime(reader, cursor);
    if (peek_const_argument(cursor)) return read_const_argument(reader, cursor);
    // A fragment must go whole to `read_type`: peeks see through its invisible group, so the named
    // reader would start on a name inside it.
    if (!peek_fragment(cursor) && peek_identifier(cursor) && !peek_dyn_type(cursor)) {
        return path_read_named_argument(reader, cursor);
    }
    return read_type(reader, cursor);
}

// A macro's `literal`, `block` or `expr` fragment as a const argument: kept
// as an invisible group around it when it holds one literal or block, and
// otherwise left to the expression reader, which does the same for a whole
// expression.
Failure path_read_const_fragment(Reader& reader, Cursor& cursor) {
    DepthGuard guard(reader);
    if (guard.too_deep()) return DepthGuard::error(cursor);
    Group group = cursor.next_tree()->as_group();
    // The contents get a cursor of their own, so `cursor` still stands before the group if the
    // attempt is given up.
    Cursor contents = cursor.within(group);
    if (peek_const_argument(contents)) {
        Reader::Mark mark = reader.mark();
        reader.tape.begin_group(Delimiter::None, group.span());
        if (Failure failure = read_const_argument(reader, contents)) return failure;
        if (contents.at_end()) {
            reader.end();
            cursor.bump_tree();
            return none;
        }
        // The constant was only the start of something longer: for a fragment `1 + 2`, `1` is read
        // and `+` remains. The tape goes back to the mark, dropping the opened group, and the
        // expression reader starts afresh.
        reader.reset(mark);
    }
    return read_expression(reader, cursor);
}

}  // namespace

Result<Path> read_simple_path(Cursor& cursor) {
    Path path;
    Opt<Punctuation> colons;
    // A `::` is held until the segment after it is read, and stored with that segment. `::a::b`
    // gives two segments with colons, `a::b` gives only `b` colons.
    if (peek_punctuation(cursor, "::")) colons = *expect_punctuation(cursor, "::");
    while (peek_segment(cursor)) {
        path.segments.push_back(Path::Segment{colons, cursor.bump().as_ident()});
        // Cleared once stored, so that colons still set after the loop mean a trailing `::`, as in
        // `a::`.
        colons.reset();
        if (!peek_punctuation(cursor, "::")) break;
        colons = *expect_punctuation(cursor, "::");
    }
    if (path.segments.empty()) return expect_identifier(cursor).error();
    if (colons) return cursor.error_here(messages::expected_path_segment);
    return path;
}

void write_simple_path(OutputStream& out, const Path& path) {
    for (const Path::Segment& segment : path.segments) {
        if (segment.colons) {
            // Joint spacing ties the first colon to the second, so that the two form one `::`.
            out.punct(':', Spacing::Joint, segment.colons->chars[0].span());
            out.punct(':', Spacing::Alone, segment.colons->chars[1].span());
        }
        if (is_ident_in(segment.name, PATH_SEGMENT_KEYWORDS)) {
            out.ident(segment.name.text(), false, segment.name.span());
        } else {
            out.copy(segment.name);
        }
    }
}

bool can_begin_path(const Cursor& cursor) {
    return peek_segment(cursor) || peek_punctuation(cursor, "::") || cursor.peek_punct('<') ||
           path_peek_try_macro(cursor);
}

// Is an invisible group ahead with a token in it? `peek` looks inside such a group, so the next
// token's index falls before the group's end. For an empty group it lies beyond, and the answer is
// false.
bool peek_fragment(const Cursor& cursor) {
    Opt<TokenTree> tree = cursor.next_tree();
    Opt<TokenTree> next = cursor.peek();
    return tree && next && tree->is_group(Delimiter::None) && next->index() < tree->next_index();
}

bool peek_lone_colon(const Cursor& cursor) {
    return cursor.peek_punct(':') && !peek_punctuation(cursor, "::");
}

// A plain name such as `N` is not recognised as a constant, since it cannot be told from a type;
// it is read as one.
bool peek_const_argument(const Cursor& cursor) {
    Opt<TokenTree> next = cursor.peek();
    if (!next) return false;
    if (next->is_literal() || next->is_group(Delimiter::Brace)) return true;
    if (next->is_ident("true") || next->is_ident("false")) return true;
    Opt<TokenTree> second = cursor.peek_second();
    return next->is_punct('-') && second && second->is_literal();
}

// Call only after `peek_const_argument` has succeeded: the last branch takes the next token
// unchecked. Fragments come first because the other peeks would look through their group.
Failure read_const_argument(Reader& reader, Cursor& cursor) {
    if (peek_fragment(cursor)) return path_read_const_fragment(reader, cursor);
    if (cursor.peek_group(Delimiter::Brace)) return read_block(reader, cursor);
    if (cursor.peek_punct('-')) reader.punct(cursor.bump().as_punct());
    TokenTree value = cursor.bump();
    if (value.is_ident()) {
        reader.keyword(value.as_ident());
    } else {
        reader.copy(value);
    }
    return none;
}

Failure read_segment_arguments(Reader& reader, Cursor& cursor, PathStyle style, PathShape& shape) {
    bool colons = path_peek_colons_then_arguments(cursor, style);
    // In an expression, a bare `<` is a comparison and a bare `(` a call, so only `::<` opens
    // arguments. A `::` before another segment is left for `read_path_rest`.
    if (!colons && (style == PathStyle::Expression || !(path_peek_angle(cursor) || cursor.peek_group(Delimiter::Parenthesis)))) {
        return none;
    }
    if (colons) reader.punctuation(*expect_punctuation(cursor, "::"));
    if (cursor.peek_group(Delimiter::Parenthesis)) {
        shape.parenthesized = true;
        return path_read_parenthesized(reader, cursor);
    }
    shape.arguments = true;
    return read_generic_arguments(reader, cursor);
}

// Expects the first segment to be read and counted. With `a::b::<u8>::c` it starts at `::b` and
// raises the count from 1 to 3. Flags in `shape` are set and never cleared, so they tell whether
// any segment had arguments.
Failure read_path_rest(Reader& reader, Cursor& cursor, PathStyle style, PathShape& shape) {
    while (peek_punctuation(cursor, "::")) {
        reader.punctuation(*expect_punctuation(cursor, "::"));
        if (Failure failure = path_read_segment_name(reader, cursor)) return failure;
        ++shape.segments;
        if (Failure failure = read_segment_arguments(reader, cursor, style, shape)) return failure;
    }
    return none;
}

Failure read_path_shaped(Reader& reader, Cursor& cursor, PathStyle style, PathShape& shape) {
    DepthGuard guard(reader);
    if (guard.too_deep()) return DepthGuard::error(cursor);
    if (cursor.peek_punct('<')) {
        // `<T as Trait>::` and at least one segment.
        shape.qualified = true;
        reader.punct(cursor.bump().as_punct());
        if (Failure failure = read_type(reader, cursor)) return failure;
        if (eat_keyword(reader, cursor, "as")) {
            // The trait has its own shape, so its segments and arguments do not count towards the
            // outer path.
            PathShape trait;
            if (cursor.peek_punct('<')) return expect_identifier(cursor).error();
            if (Failure failure = read_path_shaped(reader, cursor, PathStyle::Type, trait)) return failure;
        }
        if (Failure failure = take_punctuation(reader, cursor, ">")) return failure;
        // `read_path_rest` accepts zero segments, so a bare `<T>` would pass without this test;
        // `take_punctuation` then reports the missing `::`.
        if (!peek_punctuation(cursor, "::")) return take_punctuation(reader, cursor, "::");
        return read_path_rest(reader, cursor, style, shape);
    }
    if (style == PathStyle::Expression && path_peek_try_macro(cursor)) {
        // Copied as an ordinary name, not written as a keyword. The `!` stays unread for
        // `read_macro_arguments`.
        reader.copy(cursor.bump());
        shape.segments = 1;
        return none;
    }
    if (eat_punctuation(reader, cursor, "::")) shape.leading_colons = true;
    if (Failure failure = path_read_segment_name(reader, cursor)) return failure;
    shape.segments = 1;
    if (Failure failure = read_segment_arguments(reader, cursor, style, shape)) return failure;
    return read_path_rest(reader, cursor, style, shape);
}

Failure read_path(Reader& reader, Cursor& cursor, PathStyle style) {
    PathShape shape;
    return read_path_shaped(reader, cursor, style, shape);
}

Failure read_generic_arguments(Reader& reader, Cursor& cursor) {
    DepthGuard guard(reader);
    if (guard.too_deep()) return DepthGuard::error(cursor);
    if (Failure failure = take_punctuation(reader, cursor, "<")) return failure;
    // Testing for `>` before each argument admits `<>` and a trailing comma, as in `<A, B,>`.
    while (!cursor.peek_punct('>')) {
        if (Failure failure = path_read_generic_argument(reader, cursor)) return failure;
        if (cursor.peek_punct('>')) break;
        if (Failure failure = take_punctuation(reader, cursor, ",")) return failure;
    }
    // One character is taken, so in `Vec<Vec<u8>>` the inner list leaves the second `>` for the
    // outer one.
    reader.punct(cursor.bump().as_punct());
    return none;
}

Failure read_macro_arguments(Reader& reader, Cursor& cursor) {
    if (Failure failure = take_punctuation(reader, cursor, "!")) return failure;
    Opt<TokenTree> next = cursor.peek();
    // An invisible group is refused too: the arguments need delimiters that are written out.
    if (!next || !next->is_visible_group()) return cursor.error_here(messages::expected_delimiter);
    reader.verbatim(cursor.bump().as_group());
    return none;
}

}  // namespace corresponds
