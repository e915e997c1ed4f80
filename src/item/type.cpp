#include "item/type.hpp"

#include <initializer_list>

#include "item/attribute.hpp"
#include "item/expression.hpp"
#include "item/keywords.hpp"
#include "item/lookahead.hpp"
#include "item/type_path.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

namespace names = messages::names;
namespace type_names = messages::names;

// A path's first segment or `::`, a `dyn` of edition 2015 included.
bool type_peek_path_word(const Cursor& cursor) {
    Opt<TokenTree> next = cursor.peek();
    return next && (peek_identifier(cursor) || is_ident_in(*next, PATH_SEGMENT_KEYWORDS) ||
                    peek_punctuation(cursor, "::"));
}

bool type_peek_bound_start(const Cursor& cursor) {
    return peek_lifetime(cursor) || cursor.peek_ident("use") || cursor.peek_group(Delimiter::Parenthesis) ||
           cursor.peek_punct('?') || cursor.peek_ident("for") || type_peek_path_word(cursor);
}

// A path, but no `dyn` that begins an object type.
bool type_peek_path_start(const Cursor& cursor) {
    return type_peek_path_word(cursor) && !peek_dyn_type(cursor);
}

// What a list of bounds held, for the "at least one trait" rule.
struct BoundsSeen {
    bool trait = false;
    Opt<Span> last_lifetime;  // the identifier of the last lifetime
};

// `?`, `for<…>` or nothing, then a path that is no qualified one.
Failure type_read_trait_bound(Reader& reader, Cursor& cursor) {
    if (cursor.peek_punct('?')) {
        reader.punct(cursor.bump().as_punct());
    } else if (cursor.peek_ident("for")) {
        if (Failure failure = read_for_lifetimes(reader, cursor)) return failure;
    }
    // On edition 2015 a `dyn` that begins an object type is an identifier
    // to `expect_identifier`, but it cannot name the trait of a bound.
    if (peek_dyn_type(cursor)) return cursor.error_here(messages::found_keyword(cursor.peek()->as_ident().text()));
    if (!type_peek_path_start(cursor)) return expect_identifier(cursor).error();
    PathShape shape;
    return read_path_shaped(reader, cursor, PathStyle::Type, shape);
}

// `use<'a, T, Self>`: the parameters an opaque type captures.
Failure type_read_use_bound(Reader& reader, Cursor& cursor) {
    reader.keyword(cursor.bump().as_ident());
    if (Failure failure = take_punctuation(reader, cursor, "<")) return failure;
    while (!cursor.peek_punct('>')) {
        Expected expected;
        if (expected.test(peek_lifetime(cursor), names::lifetime)) {
            if (Failure failure = take_lifetime(reader, cursor)) return failure;
        } else if (expected.test(peek_identifier(cursor), names::identifier)) {
            reader.copy(cursor.bump());
        } else if (cursor.peek_ident("Self")) {
            reader.keyword(cursor.bump().as_ident());
        } else {
            return expected.error(cursor);
        }
        if (cursor.peek_punct('>')) break;
        if (Failure failure = take_punctuation(reader, cursor, ",")) return failure;
    }
    reader.punct(cursor.bump().as_punct());
    return none;
}

// One bound, where `type_peek_bound_start` holds.
Failure type_read_bound(Reader& reader, Cursor& cursor, BoundsSeen& seen) {
    if (peek_lifetime(cursor)) {
        seen.last_lifetime = cursor.peek_second()->span();
        return take_lifetime(reader, cursor);
    }
    if (cursor.peek_ident("use")) return type_read_use_bound(reader, cursor);
    if (cursor.peek_group(Delimiter::Parenthesis)) {
        seen.trait = true;
        DepthGuard guard(reader);
        if (guard.too_deep()) return DepthGuard::error(cursor);
        Cursor contents = enter_next_group(reader, cursor);
        if (Failure failure = type_read_trait_bound(reader, contents)) return failure;
        leave_group(reader, contents);
        return none;
    }
    // The caller saw a bound begin: `?`, `for` or a path.
    seen.trait = true;
    return type_read_trait_bound(reader, cursor);
}

// Bounds joined by `+`, a trailing one included; only one bound unless
// `plus` is allowed.
Failure type_read_bound_list(Reader& reader, Cursor& cursor, TypeBounds plus, BoundsSeen& seen) {
    while (type_peek_bound_start(cursor)) {
        if (Failure failure = type_read_bound(reader, cursor, seen)) return failure;
        if (plus == TypeBounds::NotAllowed || !cursor.peek_punct('+')) break;
        reader.punct(cursor.bump().as_punct());
    }
    return none;
}

// `impl`, `dyn` or an object type without `dyn`: a trait among its bounds.
Failure type_check_trait(const BoundsSeen& seen, Span start, Str message) {
    if (seen.trait) return none;
    return Diagnostic::at_range(start, seen.last_lifetime.value_or(start), message);
}

// `impl Bounds` or `dyn Bounds`.
Failure type_read_keyword_bounds(Reader& reader, Cursor& cursor, TypeBounds bounds, Str message) {
    Ident keyword = cursor.bump().as_ident();
    reader.keyword(keyword);
    BoundsSeen seen;
    if (Failure failure = type_read_bound_list(reader, cursor, bounds, seen)) return failure;
    return type_check_trait(seen, keyword.span(), message);
}

// An object type without `dyn` that begins with a lifetime: `'a + Trait`.
Failure type_read_lifetime_object(Reader& reader, Cursor& cursor, TypeBounds bounds) {
    Span start = cursor.peek()->span();
    BoundsSeen seen;
    if (Failure failure = type_read_bound_list(reader, cursor, bounds, seen)) return failure;
    return type_check_trait(seen, start, messages::dyn_needs_trait);
}

// After a first bound: `+` and the others.
Failure type_read_more_bounds(Reader& reader, Cursor& cursor, TypeBounds bounds) {
    if (bounds == TypeBounds::NotAllowed || !cursor.peek_punct('+')) return none;
    reader.punct(cursor.bump().as_punct());
    BoundsSeen seen;
    return type_read_bound_list(reader, cursor, bounds, seen);
}

// `(`: the unit type, a tuple, a parenthesised type or bound.
Failure type_read_parenthesized(Reader& reader, Cursor& cursor, TypeBounds bounds) {
    Cursor contents = enter_next_group(reader, cursor);
    if (contents.at_end()) {
        leave_group(reader, contents);
        return none;
    }
    if (contents.peek_punct('?')) {
        if (Failure failure = type_read_trait_bound(reader, contents)) return failure;
        leave_group(reader, contents);
        return type_read_more_bounds(reader, cursor, bounds);
    }
    // `(Trait) + Send` is a sum of bounds; `(u8) + Send` is not.
    bool bound = type_peek_path_start(contents) || contents.peek_ident("for") || peek_lifetime(contents);
    if (Failure failure = read_type(reader, contents)) return failure;
    if (!contents.peek_punct(',')) {
        leave_group(reader, contents);
        return bound ? type_read_more_bounds(reader, cursor, bounds) : none;
    }
    while (!contents.at_end()) {
        if (Failure failure = take_punctuation(reader, contents, ",")) return failure;
        if (contents.at_end()) break;
        if (Failure failure = read_type(reader, contents)) return failure;
    }
    leave_group(reader, contents);
    return none;
}

// `[T]` or `[T; N]`.
Failure type_read_bracketed(Reader& reader, Cursor& cursor) {
    Cursor contents = enter_next_group(reader, cursor);
    if (Failure failure = read_type(reader, contents)) return failure;
    if (eat_punctuation(reader, contents, ";")) {
        if (Failure failure = read_expression(reader, contents)) return failure;
    }
    leave_group(reader, contents);
    return none;
}

Failure type_read_pointer(Reader& reader, Cursor& cursor) {
    reader.punct(cursor.bump().as_punct());
    if (!cursor.peek_ident("mut") && !cursor.peek_ident("const")) {
        return Expected::none_of(cursor, {type_names::mut_keyword, names::const_keyword});
    }
    reader.keyword(cursor.bump().as_ident());
    return read_type(reader, cursor, TypeBounds::NotAllowed);
}

// `&` or `&&`: a joint `&&` is two references written as one punctuation,
// as patterns and expressions write it.
Failure type_read_reference(Reader& reader, Cursor& cursor) {
    if (!eat_punctuation(reader, cursor, "&&")) reader.punct(cursor.bump().as_punct());
    if (peek_lifetime(cursor)) {
        if (Failure failure = take_lifetime(reader, cursor)) return failure;
    }
    eat_keyword(reader, cursor, "mut");
    return read_type(reader, cursor, TypeBounds::NotAllowed);
}

// One parameter of a function pointer: its attributes, then `...` (which
// is the last), `name: T`, `_: T` or `T`.
Failure type_read_fn_parameter(Reader& reader, Cursor& cursor, bool& last) {
    if (Failure failure = read_outer_attributes(reader, cursor)) return failure;
    if (eat_punctuation(reader, cursor, "...")) {
        last = true;
        return none;
    }
    Opt<TokenTree> second = cursor.peek_second();
    bool named = (peek_identifier(cursor) || cursor.peek_ident("_")) && second && second->is_punct(':');
    if (named) {
        Cursor after = cursor;
        after.bump();
        named = peek_lone_colon(after);
    }
    if (named) {
        TokenTree name = cursor.bump();
        if (name.is_ident("_")) {
            reader.keyword(name.as_ident());
        } else {
            reader.copy(name);
        }
        reader.punct(cursor.bump().as_punct());
    }
    return read_type(reader, cursor);
}

// `unsafe extern "C" fn(A, b: B, ...) -> R`, after any `for<…>`.
Failure type_read_fn_pointer(Reader& reader, Cursor& cursor) {
    eat_keyword(reader, cursor, "unsafe");
    if (eat_keyword(reader, cursor, "extern")) {
        Opt<TokenTree> abi = cursor.peek();
        if (is_string_literal(abi)) reader.copy(cursor.bump());
    }
    if (Failure failure = take_keyword(reader, cursor, "fn")) return failure;
    return read_parameters_and_return(reader, cursor, type_read_fn_parameter);
}

Failure type_read_path(Reader& reader, Cursor& cursor, TypeBounds bounds) {
    PathShape shape;
    if (Failure failure = read_path_shaped(reader, cursor, PathStyle::Type, shape)) return failure;
    return read_type_after_path(reader, cursor, bounds, shape);
}

// After `for<…>`: a function pointer or a trait bound.
Failure type_read_after_for(Reader& reader, Cursor& cursor, TypeBounds bounds) {
    if (Failure failure = read_for_lifetimes(reader, cursor)) return failure;
    if (type_peek_path_start(cursor)) {
        PathShape shape;
        if (Failure failure = read_path_shaped(reader, cursor, PathStyle::Type, shape)) return failure;
        return type_read_more_bounds(reader, cursor, bounds);
    }
    if (cursor.peek_ident("fn") || cursor.peek_ident("unsafe") || cursor.peek_ident("extern")) {
        return type_read_fn_pointer(reader, cursor);
    }
    return Expected::none_of(cursor, {names::identifier, type_names::path_separator, type_names::fn_keyword,
                                  type_names::unsafe_keyword, type_names::extern_keyword});
}

// No type form applies: every named alternative was tested and failed.
Diagnostic type_choice_error(const Cursor& cursor) {
    return Expected::none_of(cursor, {type_names::for_keyword, names::parentheses, type_names::fn_keyword,
                                  type_names::unsafe_keyword, type_names::extern_keyword, names::identifier,
                                  type_names::path_separator, type_names::less_than, type_names::dyn_keyword,
                                  names::square_brackets, type_names::star, type_names::ampersand,
                                  type_names::bang, type_names::impl_keyword, type_names::underscore,
                                  names::lifetime});
}

// The type forms, tested in the order of the choice message (but `dyn`
// before the paths, which it may begin on edition 2015); the tests for
// super, self, Self and crate are unnamed.
Failure type_read_visible(Reader& reader, Cursor& cursor, TypeBounds bounds) {
    if (cursor.peek_ident("for")) return type_read_after_for(reader, cursor, bounds);
    if (cursor.peek_group(Delimiter::Parenthesis)) return type_read_parenthesized(reader, cursor, bounds);
    if (cursor.peek_ident("fn") || cursor.peek_ident("unsafe") || cursor.peek_ident("extern")) {
        return type_read_fn_pointer(reader, cursor);
    }
    if (peek_dyn_type(cursor)) return type_read_keyword_bounds(reader, cursor, bounds, messages::dyn_needs_trait);
    if (type_peek_path_start(cursor) || cursor.peek_punct('<')) return type_read_path(reader, cursor, bounds);
    if (cursor.peek_group(Delimiter::Bracket)) return type_read_bracketed(reader, cursor);
    if (cursor.peek_punct('*')) return type_read_pointer(reader, cursor);
    if (cursor.peek_punct('&')) return type_read_reference(reader, cursor);
    // The never type; `!=` is one token, which rustc does not split here.
    if (cursor.peek_punct('!') && !peek_punctuation(cursor, "!=")) {
        reader.punct(cursor.bump().as_punct());
        return none;
    }
    if (cursor.peek_ident("impl")) {
        return type_read_keyword_bounds(reader, cursor, bounds, messages::impl_needs_trait);
    }
    if (cursor.peek_ident("_")) {
        reader.keyword(cursor.bump().as_ident());
        return none;
    }
    if (peek_lifetime(cursor)) return type_read_lifetime_object(reader, cursor, bounds);
    return type_choice_error(cursor);
}

// A macro's `ty` fragment arrives as an invisible group. When it holds one
// whole type it is written back as an invisible group; otherwise it was
// only looked through, and the read goes on inside it.
Failure type_read_fragment(Reader& reader, Cursor& cursor, const Group& group) {
    Cursor contents = cursor.within(group);
    uint32_t begin = reader.position();
    reader.tape.begin_group(Delimiter::None, group.span());
    if (Failure failure = read_type(reader, contents)) return failure;
    if (contents.at_end()) {
        reader.end();
        cursor.bump_tree();
        return none;
    }
    Instructions& tape = reader.tape.raw_instructions();
    tape.erase(tape.begin() + begin);
    cursor.move_to(contents.index());
    return none;
}

}  // namespace

bool can_begin_type(const Cursor& cursor) {
    Opt<TokenTree> next = cursor.peek();
    if (!next) return false;
    if (next->is_group()) return next->is_group(Delimiter::Parenthesis) || next->is_group(Delimiter::Bracket);
    if (next->is_punct()) {
        char32_t ch = next->as_punct().as_char();
        return ch == '<' || ch == '*' || ch == '&' || ch == '!' || peek_punctuation(cursor, "::") ||
               peek_lifetime(cursor);
    }
    if (!next->is_ident()) return false;
    static constexpr Array<Str, 7> type_keywords = {"for", "fn", "unsafe", "extern",
                                                                      "dyn", "impl", "_"};
    return peek_identifier(cursor) || is_ident_in(*next, PATH_SEGMENT_KEYWORDS) || is_ident_in(*next, type_keywords);
}


bool peek_dyn_type(const Cursor& cursor) {
    if (!cursor.peek_ident("dyn")) return false;
    if (!cursor.edition_2015()) return true;
    Cursor after = cursor;
    after.bump();
    return type_peek_bound_start(after) && !peek_punctuation(after, "::") && !after.peek_punct('<');
}

Failure read_type(Reader& reader, Cursor& cursor, TypeBounds bounds) {
    DepthGuard guard(reader);
    if (guard.too_deep()) return DepthGuard::error(cursor);
    if (peek_fragment(cursor)) return type_read_fragment(reader, cursor, cursor.next_tree()->as_group());
    return type_read_visible(reader, cursor, bounds);
}

Failure read_type_after_path(Reader& reader, Cursor& cursor, TypeBounds bounds, const PathShape& shape) {
    if (shape.qualified) return none;
    if (!shape.arguments && !shape.parenthesized && cursor.peek_punct('!') && !peek_punctuation(cursor, "!=")) {
        return read_macro_arguments(reader, cursor);
    }
    return type_read_more_bounds(reader, cursor, bounds);
}

Failure read_type_bounds(Reader& reader, Cursor& cursor) {
    BoundsSeen seen;
    return type_read_bound_list(reader, cursor, TypeBounds::Allowed, seen);
}

Failure read_for_lifetimes(Reader& reader, Cursor& cursor) {
    if (Failure failure = take_keyword(reader, cursor, "for")) return failure;
    if (Failure failure = take_punctuation(reader, cursor, "<")) return failure;
    while (!cursor.peek_punct('>')) {
        if (Failure failure = read_outer_attributes(reader, cursor)) return failure;
        if (Failure failure = take_lifetime(reader, cursor)) return failure;
        if (peek_lone_colon(cursor)) {
            reader.punct(cursor.bump().as_punct());
            while (peek_lifetime(cursor)) {
                if (Failure failure = take_lifetime(reader, cursor)) return failure;
                if (!cursor.peek_punct('+')) break;
                reader.punct(cursor.bump().as_punct());
            }
        }
        if (cursor.peek_punct('>')) break;
        if (Failure failure = take_punctuation(reader, cursor, ",")) return failure;
    }
    reader.punct(cursor.bump().as_punct());
    return none;
}

}  // namespace corresponds
