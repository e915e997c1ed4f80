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

}  // namespace corresponds
