// Patterns, by the Reference's grammar for patterns. A choice tests its
// alternatives in a fixed order and names each one it tests, so that a
// pattern that cannot begin reports them all.
#include "item/pattern.hpp"

#include "compiler.hpp"
#include "item/attribute.hpp"
#include "item/keywords.hpp"
#include "item/lookahead.hpp"
#include "item/path.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

namespace pattern_names = messages::names;

// What a pattern's reader reports to the pattern around it: whether it read
// a range written with `..` or `..=` (the obsolete `...` is none), whether
// that range has a lower bound and no upper one, and the spans of the first
// and the last character of its `..` or `..=`. One thing goes the other way:
// `after_reference`, set by `&` and `box`, keeps an obsolete `...` as read,
// since `&0..=9` would not mean `&0...9` but be ambiguous.
struct PatternShape {
    bool after_reference = false;
    bool range = false;
    bool open_end = false;
    Span sigil_first;
    Span sigil_last;
};

Failure pattern_read_single(Reader& reader, Cursor& cursor, PatternShape& shape);
Failure pattern_read_alternatives(Reader& reader, Cursor& cursor, PatternShape* shape);

// Literals

bool pattern_is_number(const TokenTree& tree) {
    if (!tree.is_literal()) return false;
    Str text = tree.as_literal().text();
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

// A literal token, `true` or `false`.
bool pattern_peek_literal(const Cursor& cursor) {
    Opt<TokenTree> next = cursor.peek();
    return next && (next->is_literal() || next->is_ident("true") || next->is_ident("false"));
}

// `-` and a number, which the grammar takes as one literal.
bool pattern_peek_negative(const Cursor& cursor) {
    Opt<TokenTree> second = cursor.peek_second();
    return cursor.peek_punct('-') && second && pattern_is_number(*second);
}

// Writes the literal that one of the two peeks above found.
void pattern_take_literal(Reader& reader, Cursor& cursor) {
    TokenTree first = cursor.bump();
    if (first.is_punct('-')) {
        reader.negative_literal(first.as_punct(), cursor.bump().as_literal());
    } else if (first.is_ident()) {
        reader.keyword(first.as_ident());
    } else {
        reader.copy(first);
    }
}

bool pattern_is_digit(char c, bool hexadecimal) {
    if (c >= '0' && c <= '9') return true;
    return hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// An integer literal, as a tuple index in a struct pattern is written; a
// suffix such as `u8` after its digits sets `suffixed`.
bool pattern_is_integer(const TokenTree& tree, bool& suffixed) {
    if (!pattern_is_number(tree)) return false;
    Str text = tree.as_literal().text();
    bool hexadecimal = text.starts_with("0x");
    bool prefixed = hexadecimal || text.starts_with("0o") || text.starts_with("0b");
    size_t end = prefixed ? 2 : 0;
    while (end < text.size() && (pattern_is_digit(text[end], hexadecimal) || text[end] == '_')) ++end;
    Str rest = text.substr(end);
    if (!prefixed && (rest.starts_with('.') || rest.starts_with('e') || rest.starts_with('E'))) return false;
    if (!prefixed && (rest == "f32" || rest == "f64")) return false;
    suffixed = !rest.empty();
    return true;
}

// Paths

bool pattern_peek_segment(const Cursor& cursor) {
    Opt<TokenTree> next = cursor.peek();
    return next && (peek_identifier(cursor) || is_ident_in(*next, PATH_SEGMENT_KEYWORDS));
}

// Does the path ahead begin with `<` or hold `::<`? Such paths need the
// path grammar; the others are segments joined by `::`.
bool pattern_path_needs_grammar(Cursor cursor) {
    if (cursor.peek_punct('<')) return true;
    if (peek_punctuation(cursor, "::")) {
        cursor.bump();
        cursor.bump();
    }
    while (pattern_peek_segment(cursor)) {
        cursor.bump();
        if (!peek_punctuation(cursor, "::")) return false;
        cursor.bump();
        cursor.bump();
        if (cursor.peek_punct('<')) return true;
    }
    return false;
}

// A path in expression style. Until read_path reads the whole path grammar,
// plain paths are read here and only the others are handed to it.
Failure pattern_read_path(Reader& reader, Cursor& cursor) {
    if (pattern_path_needs_grammar(cursor)) return read_path(reader, cursor, PathStyle::Expression);
    Result<Path> path = read_simple_path(cursor);
    if (!path) return path.error();
    for (const Path::Segment& segment : path->segments) {
        if (segment.colons) reader.punctuation(*segment.colons);
        if (is_ident_in(segment.name, PATH_SEGMENT_KEYWORDS)) {
            reader.keyword(segment.name);
        } else {
            reader.copy(segment.name);
        }
    }
    return none;
}

// Did the path written since `begin` take generic arguments or a qualified
// self type? Only a plain path names a macro.
bool pattern_path_has_angles(const Reader& reader, uint32_t begin) {
    const Instructions& written = reader.tape.instructions();
    for (size_t i = begin; i < written.size(); ++i) {
        if (written[i].op == CR_OP_PUNCT && written[i].ch == '<') return true;
    }
    return false;
}

// Ranges

// Where a range's bound is left out: wherever no bound can begin, as rustc
// decides it. A bound begins with a literal, `-`, a name that is no keyword,
// `::`, `<`, a path keyword or `const`; anything else (`in`, `if`, `=>`, `|`,
// `)` …) ends the range, and what follows is the next rule's to judge.
bool pattern_bound_absent(const Cursor& cursor) {
    Opt<TokenTree> next = cursor.peek();
    if (!next) return true;
    if (pattern_peek_literal(cursor) || next->is_punct('-') || next->is_punct('<')) return false;
    if (peek_identifier(cursor) || peek_punctuation(cursor, "::")) return false;
    return !is_ident_in(*next, PATH_SEGMENT_KEYWORDS) && !next->is_ident("const");
}

// A range's bound: a literal or a path. Inline `const` blocks are tested
// for, as the choice names them, and refused.
Failure pattern_read_bound(Reader& reader, Cursor& cursor) {
    Expected expected;
    if (expected.test(pattern_peek_literal(cursor) || pattern_peek_negative(cursor), messages::names::literal)) {
        pattern_take_literal(reader, cursor);
        return none;
    }
    // Every test names its alternative, so all run before the outcome is used.
    bool path = expected.test(peek_identifier(cursor), messages::names::identifier);
    path = expected.test(peek_punctuation(cursor, "::"), pattern_names::path_separator) || path;
    path = expected.test(cursor.peek_punct('<'), pattern_names::less_than) || path;
    path = expected.test(cursor.peek_ident("self"), pattern_names::self_keyword) || path;
    path = expected.test(cursor.peek_ident("Self"), pattern_names::self_type_keyword) || path;
    path = expected.test(cursor.peek_ident("super"), pattern_names::super_keyword) || path;
    path = expected.test(cursor.peek_ident("crate"), pattern_names::crate_keyword) || path;
    if (path) return pattern_read_path(reader, cursor);
    if (expected.test(cursor.peek_ident("const"), messages::names::const_keyword)) {
        return cursor.error_here(messages::const_block_pattern);
    }
    return expected.error(cursor);
}

// `..`, `..=`, or the obsolete `...`, which is written back as `..=` with
// the spans of the three dots (but after `&` or `box`). Returns whether the
// range is closed.
bool pattern_take_limits(Reader& reader, Cursor& cursor, PatternShape& shape) {
    if (peek_punctuation(cursor, "...")) {
        Punctuation dots = *expect_punctuation(cursor, "...");
        if (shape.after_reference) {
            reader.punctuation(dots);
            return true;
        }
        reader.tape.punct('.', Spacing::Joint, dots.chars[0].span());
        reader.tape.punct('.', Spacing::Joint, dots.chars[1].span());
        reader.tape.punct('=', Spacing::Alone, dots.chars[2].span());
        return true;
    }
    bool closed = peek_punctuation(cursor, "..=");
    Punctuation sigil = *expect_punctuation(cursor, closed ? "..=" : "..");
    reader.punctuation(sigil);
    shape.range = true;
    shape.sigil_first = sigil.chars[0].span();
    shape.sigil_last = sigil.chars[sigil.length - 1].span();
    return closed;
}

// Whether a bound stands before a range's `..`.
enum class LowerBound : bool { Absent, Present };

// At `..`, `..=` or `...`: the limits and the upper bound, which only `..`
// may leave out. Without an upper bound, `..` after a lower bound is a range
// open at its end, and `..` alone is the rest pattern.
Failure pattern_read_range_limits(Reader& reader, Cursor& cursor, PatternShape& shape, LowerBound lower) {
    bool closed = pattern_take_limits(reader, cursor, shape);
    if (!pattern_bound_absent(cursor)) return pattern_read_bound(reader, cursor);
    if (closed) return cursor.error_here(messages::expected_range_end);
    if (lower == LowerBound::Present) {
        shape.open_end = true;
    } else {
        shape.range = false;
    }
    return none;
}

// A literal pattern, or the range that it begins.
Failure pattern_read_literal_or_range(Reader& reader, Cursor& cursor, PatternShape& shape) {
    if (Failure failure = pattern_read_bound(reader, cursor)) return failure;
    if (!peek_punctuation(cursor, "..")) return none;
    return pattern_read_range_limits(reader, cursor, shape, LowerBound::Present);
}

// Groups

// `(` patterns with commas `)`: a tuple, a parenthesised pattern or a tuple
// struct's fields, which are written back alike.
Failure pattern_read_parenthesized(Reader& reader, Cursor& cursor) {
    Cursor contents = enter_next_group(reader, cursor);
    while (!contents.at_end()) {
        if (Failure failure = pattern_read_alternatives(reader, contents, nullptr)) return failure;
        if (contents.at_end()) break;
        if (Failure failure = take_punctuation(reader, contents, ",")) return failure;
    }
    leave_group(reader, contents);
    return none;
}

// `[` patterns with commas `]`, where a range without an upper bound must
// stand in parentheses: `[0..]` is refused, `[(0..)]` and `[..=5]` are not.
Failure pattern_read_slice(Reader& reader, Cursor& cursor) {
    Cursor contents = enter_next_group(reader, cursor);
    while (!contents.at_end()) {
        PatternShape element;
        if (Failure failure = pattern_read_alternatives(reader, contents, &element)) return failure;
        if (element.range && element.open_end) {
            return Diagnostic::at_range(element.sigil_first, element.sigil_last,
                                        messages::range_in_slice);
        }
        if (contents.at_end()) break;
        if (Failure failure = take_punctuation(reader, contents, ",")) return failure;
    }
    leave_group(reader, contents);
    return none;
}

// A struct pattern's field: `box`? `ref`? `mut`? and a name alone, or a name
// or tuple index, `:` and a pattern.
Failure pattern_read_field(Reader& reader, Cursor& cursor) {
    bool boxed = eat_keyword(reader, cursor, "box");
    bool by_ref = eat_keyword(reader, cursor, "ref");
    bool mutable_binding = eat_keyword(reader, cursor, "mut");
    if (boxed || by_ref || mutable_binding) return take_identifier(reader, cursor);
    Opt<TokenTree> next = cursor.peek();
    bool suffixed = false;
    if (peek_identifier(cursor)) {
        reader.copy(cursor.bump());
        if (!cursor.peek_punct(':')) return none;
    } else if (next && pattern_is_integer(*next, suffixed)) {
        if (suffixed) return Diagnostic::at_span(next->span(), messages::suffixed_tuple_index);
        reader.copy(cursor.bump());
    } else {
        return cursor.error_here(messages::expected_field);
    }
    if (Failure failure = take_punctuation(reader, cursor, ":")) return failure;
    return pattern_read_alternatives(reader, cursor, nullptr);
}

// `{` fields with commas, then optionally `..` `}`; a field may have outer
// attributes, the `..` not. What follows the `..` is left over.
Failure pattern_read_struct(Reader& reader, Cursor& cursor) {
    Cursor contents = enter_next_group(reader, cursor);
    while (!contents.at_end()) {
        if (eat_punctuation(reader, contents, "..")) break;
        if (Failure failure = read_outer_attributes(reader, contents)) return failure;
        if (Failure failure = pattern_read_field(reader, contents)) return failure;
        if (contents.at_end()) break;
        if (Failure failure = take_punctuation(reader, contents, ",")) return failure;
    }
    leave_group(reader, contents);
    return none;
}

// The pattern forms

// A path, then what it heads: a macro invocation, a struct or tuple struct
// pattern, a range, or nothing (a path pattern).
Failure pattern_read_path_pattern(Reader& reader, Cursor& cursor, PatternShape& shape) {
    uint32_t begin = reader.position();
    if (Failure failure = pattern_read_path(reader, cursor)) return failure;
    if (cursor.peek_punct('!') && !peek_punctuation(cursor, "!=") && !pattern_path_has_angles(reader, begin)) {
        return read_macro_arguments(reader, cursor);
    }
    if (cursor.peek_group(Delimiter::Brace)) return pattern_read_struct(reader, cursor);
    if (cursor.peek_group(Delimiter::Parenthesis)) return pattern_read_parenthesized(reader, cursor);
    if (peek_punctuation(cursor, "..")) return pattern_read_range_limits(reader, cursor, shape, LowerBound::Present);
    return none;
}

// Is the identifier ahead the start of a path pattern: is it followed by
// `::`, `!`, braces, parentheses or `..`? Otherwise it is a binding.
bool pattern_identifier_heads_path(const Cursor& cursor) {
    Cursor after = cursor;
    after.bump();
    Opt<TokenTree> next = after.peek();
    return next && (peek_punctuation(after, "::") || next->is_punct('!') || next->is_group(Delimiter::Brace) ||
                    next->is_group(Delimiter::Parenthesis) || peek_punctuation(after, ".."));
}

// `ref`? `mut`? an identifier, then optionally `@` and a pattern.
Failure pattern_read_identifier(Reader& reader, Cursor& cursor) {
    eat_keyword(reader, cursor, "ref");
    eat_keyword(reader, cursor, "mut");
    if (Failure failure = take_identifier(reader, cursor)) return failure;
    if (!cursor.peek_punct('@')) return none;
    reader.punct(cursor.bump().as_punct());
    PatternShape subpattern;
    return pattern_read_single(reader, cursor, subpattern);
}

// After `&` or `box`: a pattern that is no range with `..` or `..=`, for
// `&0..=9` is ambiguous where `&(0..=9)` is not. Such a range is reported
// at its first token.
Failure pattern_read_referenced(Reader& reader, Cursor& cursor) {
    const Cursor start = cursor;
    PatternShape referenced;
    referenced.after_reference = true;
    if (Failure failure = pattern_read_single(reader, cursor, referenced)) return failure;
    if (referenced.range) return start.error_here(messages::ambiguous_range_pattern);
    return none;
}

// `&` or `&&`, then `mut`?
Failure pattern_read_reference(Reader& reader, Cursor& cursor) {
    if (!eat_punctuation(reader, cursor, "&&")) reader.punct(cursor.bump().as_punct());
    eat_keyword(reader, cursor, "mut");
    return pattern_read_referenced(reader, cursor);
}

// The forms a pattern may begin with, in the order the choice tests them.
enum class PatternStart { Path, Wildcard, Box, Literal, Binding, Reference, Parenthesized, Slice, RangeTo, None };

// The choice between the pattern forms, with `failure` set when none can
// begin. Kept out of line, so that the choice collector is not on the
// stack once for every level of a nested pattern.
CORRESPONDS_NOINLINE PatternStart pattern_choose(const Cursor& cursor, Failure& failure) {
    Expected expected;
    bool identifier = expected.test(peek_identifier(cursor), messages::names::identifier);
    bool path = identifier && pattern_identifier_heads_path(cursor);
    path = expected.test(peek_punctuation(cursor, "::"), pattern_names::path_separator) || path;
    path = expected.test(cursor.peek_punct('<'), pattern_names::less_than) || path;
    Opt<TokenTree> next = cursor.peek();
    if (path || (next && is_ident_in(*next, PATH_SEGMENT_KEYWORDS))) return PatternStart::Path;
    if (expected.test(cursor.peek_ident("_"), pattern_names::underscore)) return PatternStart::Wildcard;
    if (cursor.peek_ident("box")) return PatternStart::Box;
    bool literal = cursor.peek_punct('-');
    literal = expected.test(pattern_peek_literal(cursor), messages::names::literal) || literal;
    literal = expected.test(cursor.peek_ident("const"), messages::names::const_keyword) || literal;
    if (literal) return PatternStart::Literal;
    bool binding = expected.test(cursor.peek_ident("ref"), pattern_names::ref_keyword);
    binding = expected.test(cursor.peek_ident("mut"), pattern_names::mut_keyword) || binding;
    if (binding || identifier) return PatternStart::Binding;
    if (expected.test(cursor.peek_punct('&'), pattern_names::ampersand)) return PatternStart::Reference;
    if (expected.test(cursor.peek_group(Delimiter::Parenthesis), messages::names::parentheses)) {
        return PatternStart::Parenthesized;
    }
    if (expected.test(cursor.peek_group(Delimiter::Bracket), messages::names::square_brackets)) {
        return PatternStart::Slice;
    }
    if (expected.test(peek_punctuation(cursor, ".."), pattern_names::dot_dot) && !peek_punctuation(cursor, "...")) {
        return PatternStart::RangeTo;
    }
    // Inline `const` blocks were taken with the literals above (and are
    // refused there); the message names them once more, in their place.
    expected.add(messages::names::const_keyword);
    failure = expected.error(cursor);
    return PatternStart::None;
}

// One pattern without `|` alternatives at its top.
Failure pattern_read_single(Reader& reader, Cursor& cursor, PatternShape& shape) {
    DepthGuard guard(reader);
    if (guard.too_deep()) return DepthGuard::error(cursor);
    Failure failure;
    switch (pattern_choose(cursor, failure)) {
        case PatternStart::Path: return pattern_read_path_pattern(reader, cursor, shape);
        case PatternStart::Wildcard: reader.keyword(cursor.bump().as_ident()); return none;
        case PatternStart::Box: reader.keyword(cursor.bump().as_ident()); return pattern_read_referenced(reader, cursor);
        case PatternStart::Literal: return pattern_read_literal_or_range(reader, cursor, shape);
        case PatternStart::Binding: return pattern_read_identifier(reader, cursor);
        case PatternStart::Reference: return pattern_read_reference(reader, cursor);
        case PatternStart::Parenthesized: return pattern_read_parenthesized(reader, cursor);
        case PatternStart::Slice: return pattern_read_slice(reader, cursor);
        case PatternStart::RangeTo:
            return pattern_read_range_limits(reader, cursor, shape, LowerBound::Absent);
        case PatternStart::None: break;
    }
    return failure;
}

bool pattern_peek_bar(const Cursor& cursor) {
    return cursor.peek_punct('|') && !peek_punctuation(cursor, "||") && !peek_punctuation(cursor, "|=");
}

// An optional leading `|`, then patterns joined by `|`. `shape` receives
// the pattern's own when it is a single one.
Failure pattern_read_alternatives(Reader& reader, Cursor& cursor, PatternShape* shape) {
    bool leading = cursor.peek_punct('|');
    if (leading) reader.punct(cursor.bump().as_punct());
    PatternShape first;
    if (Failure failure = pattern_read_single(reader, cursor, first)) return failure;
    bool alternatives = leading;
    while (pattern_peek_bar(cursor)) {
        alternatives = true;
        reader.punct(cursor.bump().as_punct());
        PatternShape next;
        if (Failure failure = pattern_read_single(reader, cursor, next)) return failure;
    }
    if (shape && !alternatives) *shape = first;
    return none;
}

}  // namespace

bool can_begin_pattern(const Cursor& cursor) {
    Opt<TokenTree> next = cursor.peek();
    if (!next) return false;
    if (next->is_literal() || next->is_group(Delimiter::Parenthesis) || next->is_group(Delimiter::Bracket)) {
        return true;
    }
    if (peek_identifier(cursor) || is_ident_in(*next, PATTERN_KEYWORDS) || is_ident_in(*next, PATH_SEGMENT_KEYWORDS)) {
        return true;
    }
    if (next->is_punct('-') || next->is_punct('<') || next->is_punct('&') || peek_punctuation(cursor, "::")) return true;
    return peek_punctuation(cursor, "..") && !peek_punctuation(cursor, "...");
}

Failure read_pattern(Reader& reader, Cursor& cursor, PatternAlternatives alternatives) {
    if (alternatives == PatternAlternatives::Allowed) return pattern_read_alternatives(reader, cursor, nullptr);
    PatternShape shape;
    return pattern_read_single(reader, cursor, shape);
}

}  // namespace corresponds
