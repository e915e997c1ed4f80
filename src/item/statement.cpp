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

// Whether a statement must be followed by `;` when another one follows it.
enum class StatementEnd { Complete, NeedsSemicolon };

// The invisible group that begins with the `let` at the cursor, as a
// macro's `stmt` fragment holds a whole statement.
std::optional<Group> statement_fragment_at(const Cursor& cursor) {
    std::optional<TokenTree> tree = cursor.next_tree();
    if (!tree || !tree->is_group(Delimiter::None) || cursor.peek()->index() >= tree->next_index()) {
        return std::nullopt;
    }
    return tree->as_group();
}

// `let` pattern (`:` type)? (`=` expression (`else` block)?)? `;`. The `;`
// belongs to the statement's grammar, so a missing one fails by the
// punctuation rule, the last statement of a block included. But a `let`
// that fills a `stmt` fragment is whole without one; it is written back
// with a `;` at the fragment's span, since rustc reads the invisible group
// that a macro returns as if it were not there.
Failure statement_read_let(Reader& reader, Cursor& cursor) {
    std::optional<Group> fragment = statement_fragment_at(cursor);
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
    if (fragment && cursor.index() == fragment->next_index() && !cursor.peek_punct(';')) {
        reader.inserted_punct(';', fragment->span());
        return std::nullopt;
    }
    return take_punctuation(reader, cursor, ";");
}

bool statement_peek_segment(const Cursor& cursor) {
    std::optional<TokenTree> next = cursor.peek();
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
    std::optional<TokenTree> arguments = cursor.peek();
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
Failure statement_read_one(Reader& reader, Cursor& cursor, StatementEnd& end) {
    end = StatementEnd::Complete;
    if (cursor.peek_ident(LET_KEYWORD)) return statement_read_let(reader, cursor);
    if (statement_peek_macro(cursor)) {
        statement_macro_path(&reader, cursor);
        if (!cursor.peek_second()->is_group(Delimiter::Brace)) end = StatementEnd::NeedsSemicolon;
        return read_macro_arguments(reader, cursor);
    }
    if (can_begin_item(cursor)) return read_nested_item(reader, cursor, ItemContext::Block);
    bool block_like = false;
    if (Failure failure = read_expression(reader, cursor, ExpressionMode::Statement, &block_like)) return failure;
    if (!block_like) end = StatementEnd::NeedsSemicolon;
    return std::nullopt;
}

// Statements until the end of the braces; each is read with its own outer
// attributes, so an inner attribute here fails at its `!`.
Failure statement_read_all(Reader& reader, Cursor& contents) {
    for (;;) {
        while (contents.peek_punct(';')) reader.punct(contents.bump().as_punct());
        if (contents.at_end()) return std::nullopt;
        if (Failure failure = read_outer_attributes(reader, contents)) return failure;
        const uint32_t start = contents.index();
        StatementEnd end;
        if (Failure failure = statement_read_one(reader, contents, end)) return failure;
        // A read that took nothing would loop forever: nothing here began
        // a statement.
        if (contents.index() == start) return contents.error_here(messages::expected_expression);
        if (contents.at_end()) return std::nullopt;
        if (end == StatementEnd::NeedsSemicolon && !contents.peek_punct(';')) {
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
    if (!contents) return std::move(contents.error());
    if (Failure failure = statement_read_contents(reader, *contents, inner_attributes)) return failure;
    leave_group(reader, *contents);
    return std::nullopt;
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
