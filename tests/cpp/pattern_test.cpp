// Patterns whose written tokens carry more than the rendered text shows: the
// spans of a rewritten `...` and of a negative literal, and the depth guard
// on nesting that no data case can hold.
#include <gtest/gtest.h>

#include <string>

#include "messages.hpp"
#include "standalone/expansion.hpp"
#include "standalone/lexer.hpp"

namespace corresponds::standalone {
namespace {

Expansion expand_one(const std::string& text) {
    LexResult lexed = lex(text);
    EXPECT_TRUE(lexed.ok()) << lexed.error->message;
    std::vector<Expansion> expansions = expand_items(lexed.source);
    EXPECT_EQ(expansions.size(), 1u);
    return expansions.empty() ? Expansion{} : expansions.front();
}

// Index of the first token of the given kind and text (a punctuation's
// character), or the end.
size_t find(const Expansion& expansion, TokenKind kind, std::string_view text) {
    for (size_t i = 0; i < expansion.tokens.size(); ++i) {
        const OutputToken& token = expansion.tokens[i];
        if (token.kind != kind) continue;
        if (kind == TokenKind::Punct ? token.ch == static_cast<unsigned char>(text[0]) : token.text == text) return i;
    }
    return expansion.tokens.size();
}

TEST(Patterns, ObsoleteRangeIsWrittenAsClosedWithTheSpansOfTheDots) {
    // The `0` is at column 24, the dots at columns 25 to 27.
    Expansion expansion = expand_one("#[corresponds(x)] fn f(0...9: u8) {}");
    ASSERT_TRUE(expansion.ok());
    size_t at = find(expansion, TokenKind::Punct, ".");
    ASSERT_LT(at + 2, expansion.tokens.size());
    const char expected[] = {'.', '.', '='};
    for (size_t i = 0; i < 3; ++i) {
        const OutputToken& token = expansion.tokens[at + i];
        EXPECT_EQ(token.kind, TokenKind::Punct);
        EXPECT_EQ(token.ch, static_cast<char32_t>(expected[i]));
        EXPECT_EQ(token.spacing, i < 2 ? Spacing::Joint : Spacing::Alone);
        EXPECT_EQ(token.span.column, 25 + i);
        EXPECT_EQ(token.span.end_column, 26 + i);
    }
}

TEST(Patterns, NegativeLiteralIsOneTokenAtTheMinusSign) {
    for (const char* pattern : {"-1", "- 1", "-1.5"}) {
        std::string text = std::string("#[corresponds(x)] fn f(") + pattern + ": i8) {}";
        Expansion expansion = expand_one(text);
        ASSERT_TRUE(expansion.ok()) << pattern;
        std::string joined = pattern[2] == '.' ? "-1.5" : "-1";
        size_t at = find(expansion, TokenKind::Literal, joined);
        ASSERT_LT(at, expansion.tokens.size()) << pattern;
        EXPECT_EQ(find(expansion, TokenKind::Punct, "-"), expansion.tokens.size()) << pattern;
        // The stand-alone host cannot join spans, as stable rustc cannot:
        // the literal has the minus sign's span.
        const SourceSpan& span = expansion.tokens[at].span;
        EXPECT_EQ(span.column, 24u) << pattern;
        EXPECT_EQ(span.end_column, 25u) << pattern;
    }
}

// Nesting `depth` levels of `open`, then `x`, then `depth` times `close`.
std::string nested(size_t depth, const std::string& open, const std::string& close) {
    std::string pattern;
    for (size_t i = 0; i < depth; ++i) pattern += open;
    pattern += "x";
    for (size_t i = 0; i < depth; ++i) pattern += close;
    return "#[corresponds(x)] fn f(" + pattern + ": T) {}";
}

struct Nesting {
    const char* open;
    const char* close;
};

const Nesting nestings[] = {
    {"(", ")"}, {"[", "]"}, {"&", ""}, {"&&", ""}, {"box ", ""}, {"x @ ", ""}, {"S(", ")"},
    {"S { a: ", " }"}, {"(| ", ")"}, {"&mut (", ")"},
};

TEST(Patterns, NestingAsDeepAsCodeGoesIsRead) {
    for (const Nesting& nesting : nestings) {
        Expansion expansion = expand_one(nested(500, nesting.open, nesting.close));
        EXPECT_TRUE(expansion.ok()) << nesting.open << (expansion.ok() ? "" : expansion.errors[0].text);
    }
}

TEST(Patterns, DeeperNestingIsADiagnosticNotACrash) {
    for (const Nesting& nesting : nestings) {
        Expansion expansion = expand_one(nested(100000, nesting.open, nesting.close));
        ASSERT_FALSE(expansion.ok()) << nesting.open;
        EXPECT_EQ(expansion.errors[0].text, messages::nesting_too_deep) << nesting.open;
    }
}

}  // namespace
}  // namespace corresponds::standalone
