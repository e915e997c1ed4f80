// Text that is not UTF-8: where rustc says it stops being UTF-8 and in what
// words, and JSON strings that stay UTF-8 whatever bytes they are given.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "standalone/invalid_utf8.hpp"
#include "standalone/render.hpp"

namespace corresponds::standalone {
namespace {

TEST(InvalidUtf8, TheFirstBadBytesWhereAndInRustcsWords) {
    const struct {
        std::string text;
        uint32_t offset, line, column;
        const char* label;
        bool at_start;
    } cases[] = {
        {"\xFF\n", 0, 1, 1, "byte `255` is not valid utf-8", true},
        {"\xEF\xBB\xBF\xFF", 3, 1, 1, "byte `255` is not valid utf-8", true},  // after a byte order mark
        {"fn f() {}\r\n// caf\xE9 ok", 17, 2, 7, "byte `233` is not valid utf-8", false},
        {"fn f() {}\r\n// caf\xE9", 17, 2, 7, "invalid utf-8 at byte `17`", false},  // a lead, then the end
        {"a\n\xE2\x82" "A", 2, 2, 1, "bytes `[226, 130]` are not valid utf-8", false},
        {"\t// \xF0\x9F\x98\n", 4, 1, 5, "bytes `[240, 159, 152]` are not valid utf-8", false},  // a tab is one
        {"ok \xE2\x82", 3, 1, 4, "invalid utf-8 at byte `3`", false},  // cut short by the end
        {"\xC0\x80", 0, 1, 1, "byte `192` is not valid utf-8", true},     // an overlong lead
        {"\xED\xA0\x80", 0, 1, 1, "byte `237` is not valid utf-8", true}, // a surrogate
        {"\xC3\xA9\xFF", 2, 1, 2, "byte `255` is not valid utf-8", false},
        {"x\xF4\x90\x80\x80", 1, 1, 2, "byte `244` is not valid utf-8", false},  // past U+10FFFF
    };
    for (const auto& c : cases) {
        const std::optional<InvalidUtf8> found = find_invalid_utf8(c.text);
        ASSERT_TRUE(found) << c.label;
        EXPECT_EQ(found->at.begin, c.offset) << c.label;
        EXPECT_EQ((std::array{found->at.line, found->at.column, found->at.end_line, found->at.end_column}),
                  (std::array{c.line, c.column, c.line, c.column}))
            << c.label;
        EXPECT_EQ(found->label, c.label);
        EXPECT_EQ(found->note, "invalid utf-8 at byte `" + std::to_string(c.offset) + "`");
        EXPECT_EQ(found->at_start, c.at_start) << c.label;
    }
    EXPECT_FALSE(find_invalid_utf8("fn f() {}\n// 日本 \xF0\x9F\x98\x80\n"));
    EXPECT_FALSE(find_invalid_utf8(""));
}

TEST(JsonString, EscapedAsJsonRequiresAndAlwaysUtf8) {
    const struct {
        std::string text, json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a \"b\" \\ c", "\"a \\\"b\\\" \\\\ c\""},
        {"\n\r\t\x01\x1F\x7F", "\"\\n\\r\\t\\u0001\\u001f\x7F\""},
        {"caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x80\xA8 \xF0\x9F\x98\x80\""},
        // Each ill-formed sequence one U+FFFD, as Rust's lossy decoding reads it.
        {"a\xFF" "b\xE2\x82" "c\xED\xA0\x80",
         "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {std::string("nul\0end", 7), "\"nul\\u0000end\""},
    };
    for (const auto& c : cases) {
        std::string out;
        append_json_string(out, c.text);
        EXPECT_EQ(out, c.json);
    }
}

}  // namespace
}  // namespace corresponds::standalone
