// Blocks, statements and the leftover mark on token tapes: what no data case
// can hold, such as invisible groups, a preset nesting depth, and the marks
// of speculative reads.
#include <gtest/gtest.h>

#include <string>

#include "item/rules.hpp"
#include "item/statement.hpp"
#include "messages.hpp"
#include "standalone/expansion.hpp"
#include "standalone/lexer.hpp"
#include "tape_builder.hpp"

namespace corresponds {
namespace {

using testing::TapeBuilder;

Cursor whole(const TokenBuffer& buffer) { return Cursor::over(TokenStream(buffer, 0, buffer.size())); }

// The one message of a failure, with the index of its span.
std::string message(const Failure& failure) {
    if (!failure) return "no failure";
    const DiagnosticMessage& first = failure->messages().front();
    return std::string(first.text) + " @" + std::to_string(first.start.index);
}

std::string at(const std::string& text, uint32_t span) { return text + " @" + std::to_string(span); }

// `{ # ! [ a ] }`, returning the index of the `!`.
uint32_t block_with_inner_attribute(TapeBuilder& tape) {
    tape.open(Delimiter::Brace);
    tape.punct('#');
    uint32_t bang = tape.punct('!');
    tape.open(Delimiter::Bracket);
    tape.ident("a");
    tape.close();
    tape.close();
    return bang;
}

TEST(Blocks, InnerAttributesOnlyWhereTheBlockTakesThem) {
    TapeBuilder tape;
    uint32_t bang = block_with_inner_attribute(tape);
    TokenBuffer buffer = tape.buffer();
    {
        Reader reader(buffer.span_count());
        Cursor cursor = whole(buffer);
        EXPECT_EQ(message(read_block(reader, cursor)), "no failure");
        EXPECT_TRUE(cursor.at_end());
    }
    Reader reader(buffer.span_count());
    Cursor cursor = whole(buffer);
    EXPECT_EQ(message(read_block_without_inner_attributes(reader, cursor)),
              at(std::string(messages::expected(messages::names::square_brackets)), tape.at(bang).span));
}

TEST(Blocks, TooDeepIsReportedAtTheOpeningBrace) {
    TapeBuilder tape;
    uint32_t braces = tape.open(Delimiter::Brace);
    tape.close();
    TokenBuffer buffer = tape.buffer();
    {
        Reader reader(buffer.span_count());
        reader.depth = MAX_NESTING_DEPTH - 1;
        Cursor cursor = whole(buffer);
        EXPECT_EQ(message(read_block(reader, cursor)), "no failure");
        EXPECT_EQ(reader.depth, MAX_NESTING_DEPTH - 1);
    }
    for (auto read : {read_block, read_block_without_inner_attributes}) {
        Reader reader(buffer.span_count());
        reader.depth = MAX_NESTING_DEPTH;
        Cursor cursor = whole(buffer);
        EXPECT_EQ(message(read(reader, cursor)), at(std::string(messages::nesting_too_deep), tape.at(braces).span_open));
    }
}

// The `;` rule points at the next tree as handed over: an invisible group's
// opening, although the `,` inside it is what the statement stopped at.
TEST(Statements, MissingSemicolonIsReportedAtTheNextTreesAnchor) {
    TapeBuilder tape;
    tape.open(Delimiter::Brace);
    tape.ident("a");
    uint32_t group = tape.open(Delimiter::None);
    tape.punct(',');
    tape.close();
    tape.close();
    TokenBuffer buffer = tape.buffer();
    Reader reader(buffer.span_count());
    Cursor cursor = whole(buffer);
    EXPECT_EQ(message(read_block(reader, cursor)), at(std::string(messages::expected_semicolon), tape.at(group).span_open));
}

// A macro statement's path, `!` and `;` are found through invisible groups.
TEST(Statements, MacroStatementThroughInvisibleGroups) {
    TapeBuilder tape;
    tape.open(Delimiter::Brace);
    tape.open(Delimiter::None);
    tape.ident("m");
    tape.close();
    tape.punct('!');
    tape.open(Delimiter::Parenthesis);
    tape.ident("x");
    tape.close();
    tape.open(Delimiter::None);
    tape.punct(';');
    tape.close();
    tape.ident("n");
    tape.punct('!');
    tape.open(Delimiter::Bracket);
    tape.close();
    tape.close();
    TokenBuffer buffer = tape.buffer();
    Reader reader(buffer.span_count());
    Cursor cursor = whole(buffer);
    EXPECT_EQ(message(read_block(reader, cursor)), "no failure");
    EXPECT_TRUE(cursor.at_end());
    EXPECT_FALSE(reader.leftover);
}

// The leftover mark: the first token left, looking into invisible groups and
// skipping empty ones; a visible group by its whole span; the first mark
// stays; a dropped speculative read takes its mark with it.
TEST(Leftovers, FirstRemainingTokenThroughInvisibleGroups) {
    TapeBuilder tape;
    uint32_t outer = tape.open(Delimiter::Parenthesis);
    tape.open(Delimiter::None);
    tape.close();
    tape.open(Delimiter::None);
    uint32_t x = tape.ident("x");
    tape.close();
    tape.close();
    TokenBuffer buffer = tape.buffer();
    Reader reader(buffer.span_count());
    finish_group(reader, Cursor::inside(TokenTree(buffer, outer).as_group()));
    ASSERT_TRUE(reader.leftover);
    EXPECT_EQ(reader.leftover->index, tape.at(x).span);
}

TEST(Leftovers, VisibleGroupByItsWholeSpanAndTheFirstMarkStays) {
    TapeBuilder tape;
    uint32_t outer = tape.open(Delimiter::Bracket);
    uint32_t inner = tape.open(Delimiter::Parenthesis);
    tape.ident("a");
    tape.close();
    tape.close();
    uint32_t later = tape.open(Delimiter::Brace);
    tape.ident("b");
    tape.close();
    TokenBuffer buffer = tape.buffer();
    Reader reader(buffer.span_count());
    finish_group(reader, Cursor::inside(TokenTree(buffer, outer).as_group()));
    ASSERT_TRUE(reader.leftover);
    EXPECT_EQ(reader.leftover->index, tape.at(inner).span);
    finish_group(reader, Cursor::inside(TokenTree(buffer, later).as_group()));
    EXPECT_EQ(reader.leftover->index, tape.at(inner).span);
}

TEST(Leftovers, DroppedSpeculativeReadTakesItsMarkWithIt) {
    TapeBuilder tape;
    uint32_t first = tape.open(Delimiter::Parenthesis);
    uint32_t a = tape.ident("a");
    tape.close();
    uint32_t second = tape.open(Delimiter::Parenthesis);
    tape.ident("b");
    tape.close();
    TokenBuffer buffer = tape.buffer();
    Reader reader(buffer.span_count());
    Reader::Mark before = reader.mark();
    finish_group(reader, Cursor::inside(TokenTree(buffer, first).as_group()));
    ASSERT_TRUE(reader.leftover);
    reader.reset(before);
    EXPECT_FALSE(reader.leftover);
    // A mark made before the speculative read survives its reset.
    finish_group(reader, Cursor::inside(TokenTree(buffer, first).as_group()));
    Reader::Mark after = reader.mark();
    finish_group(reader, Cursor::inside(TokenTree(buffer, second).as_group()));
    reader.reset(after);
    ASSERT_TRUE(reader.leftover);
    EXPECT_EQ(reader.leftover->index, tape.at(a).span);
}

}  // namespace

namespace standalone {
namespace {

std::string repeated(const std::string& text, size_t count) {
    std::string out;
    out.reserve(text.size() * count);
    for (size_t i = 0; i < count; ++i) out += text;
    return out;
}

// 100,000 levels in a body: read, or our depth diagnostic; never a crash.
TEST(Depth, HundredThousandLevelsGiveADiagnosticNotACrash) {
    constexpr size_t levels = 100000;
    const std::string bodies[] = {
        repeated("{", levels) + repeated("}", levels),
        repeated("(", levels) + "x" + repeated(")", levels),
        repeated("[", levels) + "x" + repeated("]", levels),
        repeated("- ", levels) + "x",
        "x" + repeated(" + x", levels),
    };
    for (const std::string& body : bodies) {
        LexResult lexed = lex("#[corresponds(x)] fn f() { " + body + " }");
        ASSERT_TRUE(lexed.ok()) << body.substr(0, 4);
        std::vector<Expansion> expansions = expand_items(lexed.source);
        ASSERT_EQ(expansions.size(), 1u) << body.substr(0, 4);
        const Expansion& expansion = expansions.front();
        if (!expansion.ok()) {
            ASSERT_EQ(expansion.errors.size(), 1u);
            EXPECT_EQ(expansion.errors.front().text, messages::nesting_too_deep) << body.substr(0, 4);
        }
    }
    LexResult unclosed = lex("#[corresponds(x)] fn f() { " + repeated("(", levels) + " }");
    EXPECT_FALSE(unclosed.ok());
}

}  // namespace
}  // namespace standalone
}  // namespace corresponds
