// `use` declarations and `extern crate`.
#include "compiler.hpp"
#include "item/keywords.hpp"
#include "item/nested_item_parts.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

bool use_peek_segment(const Cursor& cursor) {
    Opt<TokenTree> next = cursor.peek();
    return next && (peek_identifier(cursor) || is_ident_in(*next, PATH_SEGMENT_KEYWORDS));
}

void use_write_segment(Reader& reader, const Ident& segment) {
    if (is_ident_in(segment, PATH_SEGMENT_KEYWORDS)) {
        reader.keyword(segment);
    } else {
        reader.copy(segment);
    }
}

// `as` and a new name or `_`, after a path.
Failure use_read_rename(Reader& reader, Cursor& cursor) {
    if (!eat_keyword(reader, cursor, "as")) return none;
    if (cursor.peek_ident("_")) {
        reader.keyword(cursor.bump().as_ident());
        return none;
    }
    return take_identifier(reader, cursor);
}

Failure use_read_tree(Reader& reader, Cursor& cursor);

// `{ tree, tree, … }`, a trailing comma included.
Failure use_read_group(Reader& reader, Cursor& cursor) {
    Cursor contents = enter_next_group(reader, cursor);
    while (!contents.at_end()) {
        if (Failure failure = use_read_tree(reader, contents)) return failure;
        if (contents.at_end()) break;
        if (Failure failure = take_punctuation(reader, contents, ",")) return failure;
    }
    leave_group(reader, contents);
    return none;
}

// The choice message where a use tree cannot go on; `::` is named only at
// the start, where no `::` has been read.
CORRESPONDS_NOINLINE Diagnostic use_tree_error(const Cursor& cursor, bool after_colons) {
    using messages::names::star;
    using messages::names::path_separator;
    using messages::names::curly_braces;
    using messages::names::identifier;
    if (after_colons) return Expected::none_of(cursor, {identifier, star, curly_braces});
    return Expected::none_of(cursor, {path_separator, identifier, star, curly_braces});
}

// A path (with a rename), `*` or a group, each after an optional `::` and
// path segments joined by `::`.
Failure use_read_tree(Reader& reader, Cursor& cursor) {
    DepthGuard guard(reader);
    if (guard.too_deep()) return DepthGuard::error(cursor);
    bool after_colons = eat_punctuation(reader, cursor, "::");
    while (use_peek_segment(cursor)) {
        use_write_segment(reader, cursor.bump().as_ident());
        if (!eat_punctuation(reader, cursor, "::")) return use_read_rename(reader, cursor);
        after_colons = true;
    }
    if (cursor.peek_punct('*')) {
        reader.punct(cursor.bump().as_punct());
        return none;
    }
    if (cursor.peek_group(Delimiter::Brace)) return use_read_group(reader, cursor);
    return use_tree_error(cursor, after_colons);
}

}  // namespace

Failure read_use_declaration(Reader& reader, Cursor& cursor) {
    reader.keyword(cursor.bump().as_ident());
    if (Failure failure = use_read_tree(reader, cursor)) return failure;
    return take_punctuation(reader, cursor, ";");
}

Failure read_extern_crate(Reader& reader, Cursor& cursor) {
    reader.keyword(cursor.bump().as_ident());
    reader.keyword(cursor.bump().as_ident());
    if (!eat_keyword(reader, cursor, "self")) {
        if (Failure failure = take_identifier(reader, cursor)) return failure;
    }
    if (Failure failure = use_read_rename(reader, cursor)) return failure;
    return take_punctuation(reader, cursor, ";");
}

}  // namespace corresponds
