// String literal texts. The expectations are what rustc 1.95's
// `proc_macro::Literal::string` and its doc-comment conversion produce.
#include "standalone/literal_string.hpp"

#include <gtest/gtest.h>

#include <string>

#include "standalone/unicode.hpp"

namespace corresponds::standalone {
namespace {

// `value` is a std::string so that a case can hold a NUL or ill-formed bytes, and `literal` is the
// expected text with its quotes. `name` goes into the failure message, where raw control
// characters would be hard to read.
struct EscapeCase {
    const char* name;
    std::string value;
    const char* literal;
};

TEST(EscapeStringLiteral, MatchesLiteralString) {
    // The explicit length 8 in the named escapes row keeps the trailing NUL, which a conversion
    // from a plain C string would cut off. It counts t, tab, n, newline, r, carriage return, z and
    // NUL.
    const EscapeCase cases[] = {
        {"empty", "", R"("")"},
        {"plain text and space", "hello world", R"("hello world")"},
        {"quotes and backslash", "it's \"q\" \\", R"("it's \"q\" \\")"},
        {"named escapes", std::string("t\tn\nr\rz\0", 8), R"("t\tn\nr\rz\0")"},
        {"other controls", "\x01\x1b\x7f", R"("\u{1}\u{1b}\u{7f}")"},
        {"C1 controls and no-break space", "\u0080\u009F\u00A0", R"("\u{80}\u{9f}\u{a0}")"},
        {"soft hyphen", "\u00AD", R"("\u{ad}")"},
        {"format characters", "\uFEFF\u200B\u200D", R"("\u{feff}\u{200b}\u{200d}")"},
        {"line separator", "\u2028", R"("\u{2028}")"},
        {"grapheme extender first", "\u0301", R"("\u{301}")"},
        {"grapheme extender after a letter", "e\u0301\u0301", R"("e\u{301}\u{301}")"},
        {"variation selector", "❤\uFE0F", R"("❤\u{fe0f}")"},
        {"printable non-ASCII", "é 中文 😀 🇺🇸", "\"é 中文 😀 🇺🇸\""},
        {"private use and unassigned", "\uE000\U0010FFFF\u0378", R"("\u{e000}\u{10ffff}\u{378}")"},
        {"replacement character", "\uFFFD", "\"\uFFFD\""},
    };
    for (const EscapeCase& item : cases) {
        EXPECT_EQ(escape_string_literal(item.value), item.literal) << item.name;
    }
}

TEST(EscapeStringLiteral, IllFormedUtf8BecomesReplacementCharacters) {
    const std::string replacement = "\uFFFD";
    const EscapeCase cases[] = {
        {"stray continuation", "a\x80z", "a"},     {"invalid lead byte", "a\xFFz", "a"},
        {"truncated sequence", "a\xE4\xB8z", "a"},  // one replacement for the valid prefix
        {"overlong", "a\xC0\xAFz", "a"},            // two bytes that start nothing
        {"surrogate", "a\xED\xA0\x80z", "a"},
    };
    // Entry i belongs to cases[i], so both arrays must keep the same order and length. E4 B8
    // begins a valid three-byte sequence and gives one replacement. Neither C0 nor AF can begin a
    // sequence, which gives two. ED may not be followed by A0, so ED, A0 and 80 give one each.
    const int replacements[] = {1, 1, 1, 2, 3};
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string expected = "\"a";
        for (int n = 0; n < replacements[i]; ++n) expected += replacement;
        // The `z` shows that decoding resumes right behind the bad bytes. As it is no hex digit,
        // it also ends the `\x` escape before it in the source.
        expected += "z\"";
        EXPECT_EQ(escape_string_literal(cases[i].value), expected) << cases[i].name;
    }
    EXPECT_EQ(escape_string_literal("\xF0\x9F\x98"), "\"" + replacement + "\"");  // cut at the end
}

TEST(DocCommentLiteral, EscapesTheSingleQuoteToo) {
    // The single quote gains a backslash here, while the string literal test above expects `it's`
    // unchanged.
    EXPECT_EQ(doc_comment_literal(" doc \"q\" \\ 'x'"), R"(" doc \"q\" \\ \'x\'")");
    EXPECT_EQ(doc_comment_literal("e\u0301\t\x01"), R"("e\u{301}\t\u{1}")");
    EXPECT_EQ(doc_comment_literal(""), R"("")");
}

TEST(UnicodeEscape, LowercaseWithoutLeadingZeros) {
    EXPECT_EQ(unicode_escape(0x0), "\\u{0}");
    EXPECT_EQ(unicode_escape(0x301), "\\u{301}");
    EXPECT_EQ(unicode_escape(0xFEFF), "\\u{feff}");
    EXPECT_EQ(unicode_escape(0x10FFFF), "\\u{10ffff}");
}

TEST(UnicodeTables, RangeEdges) {
    // Neighbours on both sides of range edges in the generated tables.
    EXPECT_TRUE(is_printable(U' '));
    EXPECT_TRUE(is_printable(U'~'));
    EXPECT_FALSE(is_printable(0x7F));
    EXPECT_FALSE(is_printable(0xA0));
    EXPECT_TRUE(is_printable(0xA1));
    EXPECT_TRUE(is_printable(0x377));
    EXPECT_FALSE(is_printable(0x378));
    EXPECT_TRUE(is_printable(0x301));  // printable, but a grapheme extender:
    // 0x301 satisfies both predicates, so `is_debug_escaped` is not simply the negation of
    // `is_printable`.
    EXPECT_TRUE(is_debug_escaped(0x301));
    EXPECT_FALSE(is_debug_escaped(0x300 - 1));
    EXPECT_FALSE(is_debug_escaped(U'a'));
    EXPECT_TRUE(is_debug_escaped(0x10FFFF));
}

}  // namespace
}  // namespace corresponds::standalone
