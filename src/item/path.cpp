#include "item/path.hpp"

#include "item/keywords.hpp"
#include "messages.hpp"

namespace corresponds {

namespace {

bool peek_segment(const Cursor& cursor) {
    std::optional<TokenTree> next = cursor.peek();
    return next && (peek_identifier(cursor) || is_ident_in(*next, PATH_SEGMENT_KEYWORDS));
}

}  // namespace

Result<Path> read_simple_path(Cursor& cursor) {
    Path path;
    std::optional<Punctuation> colons;
    if (peek_punctuation(cursor, "::")) colons = *expect_punctuation(cursor, "::");
    while (peek_segment(cursor)) {
        path.segments.push_back(Path::Segment{colons, cursor.bump().as_ident()});
        colons.reset();
        if (!peek_punctuation(cursor, "::")) break;
        colons = *expect_punctuation(cursor, "::");
    }
    if (path.segments.empty()) return expect_identifier(cursor).error();
    if (colons) return cursor.error_here(messages::expected_path_segment);
    return path;
}

// Interim until the path grammar is read.
bool can_begin_path(const Cursor& cursor) {
    return peek_segment(cursor) || peek_punctuation(cursor, "::") || cursor.peek_punct('<');
}

Failure read_path(Reader&, Cursor& cursor, PathStyle) { return cursor.error_here(messages::unexpected_token); }

Failure read_generic_arguments(Reader&, Cursor& cursor) { return cursor.error_here(messages::unexpected_token); }

Failure read_macro_arguments(Reader& reader, Cursor& cursor) {
    if (Failure failure = take_punctuation(reader, cursor, "!")) return failure;
    std::optional<TokenTree> next = cursor.peek();
    if (!next || !next->is_visible_group()) return cursor.error_here(messages::expected_delimiter);
    reader.verbatim(cursor.bump().as_group());
    return std::nullopt;
}

}  // namespace corresponds
