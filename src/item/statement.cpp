#include "item/statement.hpp"

#include "item/attribute.hpp"
#include "item/expression.hpp"
#include "item/keywords.hpp"
#include "item/nested_item.hpp"
#include "item/path.hpp"
#include "item/pattern.hpp"
#include "item/type.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

// What a statement needs after it: nothing, a `;` when another statement
// follows, or a `;` always (a `let` that filled a `stmt` fragment without
// its own).
enum class StatementEnd { Complete, NeedsSemicolon, MissingSemicolon };

// What a statement is, for what may follow it: an expression or a macro
// call may be continued by what follows when it arrives as an `expr`
// fragment (block-like ones only by `.` or `?`).
struct StatementShape {
    StatementEnd end = StatementEnd::Complete;
    bool expression = false;
    bool block_like = false;
};

// `let` pattern (`:` type)? (`=` expression (`else` block)?)? `;`. The `;`
// belongs to the statement's grammar, so a missing one fails by the
// punctuation rule, the last statement of a block included. But a `let`
// that fills a `stmt` fragment (`in_fragment`, the cursor ending with the
// fragment) is whole without one.
Failure statement_read_let(Reader& reader, Cursor& cursor, bool in_fragment, StatementShape& shape) {
    reader.keyword(cursor.bump().as_ident());
    if (Failure failure = read_pattern(reader, cursor, PatternAlternatives::NotAllowed)) return failure;
    if (eat_punctuation(reader, cursor, ":")) {
        if (Failure failure = read_type(reader, cursor)) return failure;
    }
    if (eat_punctuation(reader, cursor, "=")) {
        if (Failure failure = read_expression(reader, cursor)) return failure;
        if (eat_keyword(reader, cursor, ELSE_KEYWORD)) {
            if (Failure failure = read_block_without_inner_attributes(reader, cursor)) return failure;
        }
    }
    if (in_fragment && cursor.at_end()) {
        shape.end = StatementEnd::MissingSemicolon;
        return none;
    }
    return take_punctuation(reader, cursor, ";");
}

bool statement_peek_segment(const Cursor& cursor) {
    Opt<TokenTree> next = cursor.peek();
    return next && (peek_identifier(cursor) || is_ident_in(*next, PATH_SEGMENT_KEYWORDS));
}

// Consumes a path segment, writing it when there is a reader.
void statement_take_segment(Reader* reader, Cursor& cursor) {
    Ident name = cursor.bump().as_ident();
    if (!reader) return;
    if (is_ident_in(name, PATH_SEGMENT_KEYWORDS)) {
        reader->keyword(name);
    } else {
        reader->copy(name);
    }
}

// Consumes the `::` before a segment, writing it when there is a reader.
void statement_take_colons(Reader* reader, Cursor& cursor) {
    Result<Punctuation> colons = expect_punctuation(cursor, "::");
    if (reader) reader->punctuation(*colons);
}

// The path of a macro invocation that begins a statement: a simple path, or
// the reserved `try` alone, as edition-2015 code calls `try!(…)` (read as
// edition 2015 reads it, `try` is a segment like any other). Without a
// reader it only tells whether there is one.
bool statement_macro_path(Reader* reader, Cursor& cursor) {
    if (cursor.peek_ident(TRY_MACRO_NAME) && !statement_peek_segment(cursor)) {
        statement_take_segment(reader, cursor);
        return true;
    }
    if (peek_punctuation(cursor, "::")) statement_take_colons(reader, cursor);
    for (;;) {
        if (!statement_peek_segment(cursor)) return false;
        statement_take_segment(reader, cursor);
        if (!peek_punctuation(cursor, "::")) return true;
        statement_take_colons(reader, cursor);
    }
}

// A statement that begins with `path ! group` is a macro invocation
// statement, as rustc reads it, when the group is in braces and neither `.`
// nor `?` follows, or when `;` or the end of the block follows. Otherwise
// the macro call begins an expression (`m!(x).len();`, `m![a] + b`), and a
// `!` without a group is left to the expression's "expected delimiter".
bool statement_peek_macro(Cursor cursor) {
    if (!statement_macro_path(nullptr, cursor)) return false;
    if (!cursor.peek_punct('!') || peek_punctuation(cursor, "!=")) return false;
    cursor.bump();
    Opt<TokenTree> arguments = cursor.peek();
    if (!arguments || !arguments->is_visible_group()) return false;
    cursor.bump();
    if (arguments->is_group(Delimiter::Brace)) {
        bool method_or_field = cursor.peek_punct('.') && !peek_punctuation(cursor, "..");
        return !method_or_field && !cursor.peek_punct('?');
    }
    return cursor.at_end() || cursor.peek_punct(';');
}

// One statement after its outer attributes. A `;` after it is left to the
// caller, which reads it as written: the statement's own or an empty one.
Failure statement_read_one(Reader& reader, Cursor& cursor, StatementShape& shape, bool in_fragment = false) {
    shape = StatementShape{};
    if (cursor.peek_ident(LET_KEYWORD)) return statement_read_let(reader, cursor, in_fragment, shape);
    if (statement_peek_macro(cursor)) {
        statement_macro_path(&reader, cursor);
        shape.expression = true;
        if (!cursor.peek_second()->is_group(Delimiter::Brace)) shape.end = StatementEnd::NeedsSemicolon;
        return read_macro_arguments(reader, cursor);
    }
    if (can_begin_item(cursor)) return read_nested_item(reader, cursor, ItemContext::Block);
    shape.expression = true;
    if (Failure failure = read_expression(reader, cursor, ExpressionMode::Statement, &shape.block_like)) {
        return failure;
    }
    if (!shape.block_like) shape.end = StatementEnd::NeedsSemicolon;
    return none;
}

// Whether the statement read out of a fragment is whole where it stands.
// rustc reads an invisible group that holds a `stmt` fragment as that
// statement, complete whatever follows, but one that holds an `expr`
// fragment as an operand that what follows may go on with (`$e - 1`), and
// the two arrive alike. So a group is a statement of its own unless it
// holds an expression and what follows would go on with one; another
// invisible group goes on with none.
bool statement_whole_before(const StatementShape& shape, const Cursor& after) {
    if (!shape.expression) return true;
    Opt<TokenTree> next = after.next_tree();
    if (next && next->is_group(Delimiter::None)) return true;
    return !expression_goes_on(after, shape.block_like);
}

// An invisible group at the start of a statement that holds one whole
// statement, with its outer attributes (a `stmt` fragment), read as that
// statement. It is written back as read, with a `;` after it where the
// statement needs one and none follows, since rustc reads the invisible
// group that a macro returns as if it were not there. False, with nothing
// read, for any other group; that is read through.
bool statement_take_fragment(Reader& reader, Cursor& contents) {
    Opt<TokenTree> tree = contents.next_tree();
    if (!tree || !tree->is_group(Delimiter::None) || reader.not_statements.contains(tree->index())) return false;
    Group group = tree->as_group();
    Cursor inside = contents.within(group);
    if (inside.at_end()) return false;
    Cursor after = contents;
    after.bump_tree();
    Reader::Mark mark = reader.mark();
    StatementShape shape;
    bool whole = !read_outer_attributes(reader, inside) && !inside.at_end() &&
                 !statement_read_one(reader, inside, shape, true) && inside.at_end();
    if (!whole || !statement_whole_before(shape, after)) {
        reader.reset(mark);
        reader.not_statements.add(tree->index(), contents.buffer().size());
        return false;
    }
    contents = after;
    bool semicolon = shape.end == StatementEnd::MissingSemicolon ||
                     (shape.end == StatementEnd::NeedsSemicolon && !contents.at_end());
    if (semicolon && !contents.peek_punct(';')) reader.inserted_punct(';', group.span());
    return true;
}

// Statements until the end of the braces; each is read with its own outer
// attributes, so an inner attribute here fails at its `!`.
Failure statement_read_all(Reader& reader, Cursor& contents) {
    for (;;) {
        while (contents.peek_punct(';')) reader.punct(contents.bump().as_punct());
        if (contents.at_end()) return none;
        if (statement_take_fragment(reader, contents)) continue;
        if (Failure failure = read_outer_attributes(reader, contents)) return failure;
        const uint32_t start = contents.index();
        StatementShape shape;
        if (Failure failure = statement_read_one(reader, contents, shape)) return failure;
        // A read that took nothing would loop forever: nothing here began
        // a statement.
        if (contents.index() == start) return contents.error_here(messages::expected_expression);
        if (contents.at_end()) return none;
        if (shape.end == StatementEnd::NeedsSemicolon && !contents.peek_punct(';')) {
            return contents.error_here(messages::expected_semicolon);
        }
    }
}

Failure statement_read_contents(Reader& reader, Cursor& contents, bool inner_attributes) {
    if (inner_attributes) {
        if (Failure failure = read_inner_attributes(reader, contents)) return failure;
    }
    return statement_read_all(reader, contents);
}

// The depth is checked before the braces are entered, so that a block nested
// too deeply is reported at its opening brace.
Failure statement_read_block(Reader& reader, Cursor& cursor, bool inner_attributes) {
    DepthGuard guard(reader);
    if (guard.too_deep()) return DepthGuard::error(cursor);
    Result<Cursor> contents = enter_group(reader, cursor, Delimiter::Brace);
    if (!contents) return contents.error();
    if (Failure failure = statement_read_contents(reader, *contents, inner_attributes)) return failure;
    leave_group(reader, *contents);
    return none;
}

}  // namespace

Failure read_block(Reader& reader, Cursor& cursor) { return statement_read_block(reader, cursor, true); }

Failure read_block_without_inner_attributes(Reader& reader, Cursor& cursor) {
    return statement_read_block(reader, cursor, false);
}

Failure read_block_contents(Reader& reader, Cursor& contents) {
    DepthGuard guard(reader);
    if (guard.too_deep()) return DepthGuard::error(contents);
    return statement_read_contents(reader, contents, true);
}

}  // namespace corresponds
