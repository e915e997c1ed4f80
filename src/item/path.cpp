#include "item/path.hpp"

#include <array>
#include <string_view>

#include "messages.hpp"

namespace corresponds {

namespace {

// Keywords that stand as path segments although they are no identifiers.
constexpr std::array<std::string_view, 4> PATH_SEGMENT_KEYWORDS = {"super", "self", "Self", "crate"};

bool peek_segment(const Cursor& cursor) {
    if (peek_identifier(cursor)) return true;
    for (std::string_view word : PATH_SEGMENT_KEYWORDS) {
        if (cursor.peek_ident(word)) return true;
    }
    return false;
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
