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
using testing::describe;

Cursor whole(const TokenBuffer& buffer) { return Cursor::over(TokenStream(buffer, 0, buffer.size())); }

// The one message of a failure, with the index of its span.
std::string message(const Failure& failure) {
    if (!failure) return "no failure";
    const DiagnosticMessage& first = failure->messages().front();
    return std::string(view(first.text)) + " @" + std::to_string(first.start.index);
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
    DiagnosticScope diagnostics;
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
              at(std::string(view(messages::expected(messages::names::square_brackets))), tape.at(bang).span));
}

TEST(Blocks, TooDeepIsReportedAtTheOpeningBrace) {
    DiagnosticScope diagnostics;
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
        EXPECT_EQ(message(read(reader, cursor)), at(std::string(view(messages::nesting_too_deep)), tape.at(braces).span_open));
    }
}

// The `;` rule points at the next tree as handed over: an invisible group's
// opening, although the `,` inside it is what the statement stopped at.
TEST(Statements, MissingSemicolonIsReportedAtTheNextTreesAnchor) {
    DiagnosticScope diagnostics;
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
    EXPECT_EQ(message(read_block(reader, cursor)), at(std::string(view(messages::expected_semicolon)), tape.at(group).span_open));
}

// A macro statement's path, `!` and `;` are found through invisible groups.
TEST(Statements, MacroStatementThroughInvisibleGroups) {
    DiagnosticScope diagnostics;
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

// The groups and punctuation of the tape: `(`, `{`, `[` or `«` and `»` for
// groups, each punctuation character as itself.
std::string shape_of(const OutputStream& tape) {
    static const char* open[] = {"(", "{", "[", "«"};
    std::string shape;
    for (const cr_instruction& op : tape.instructions()) {
        if (op.op == CR_OP_GROUP_BEGIN) shape += open[op.delimiter];
        if (op.op == CR_OP_GROUP_END) shape += "»";
        if (op.op == CR_OP_PUNCT) shape += static_cast<char>(op.ch);
    }
    return shape;
}

// A `let` that fills an invisible group, as macro_rules passes a `stmt`
// fragment, needs no `;`: it comes back with one, as rustc reads the group
// that a macro returns as if it were not there. With its `;` after the
// group, or not filling it, it reads as any `let`.
TEST(Statements, LetFillingAStatementFragmentNeedsNoSemicolon) {
    DiagnosticScope diagnostics;
    struct Case {
        const char* name;
        std::vector<std::vector<const char*>> fragments;  // each in its group; "" alone: `;` outside
        const char* failure;  // empty: reads
        const char* shape;
    };
    const Case cases[] = {
        {"last statement", {{"let", "x", "=", "1"}}, "", "{=;»"},
        {"two fragments", {{"let", "a", "=", "1"}, {"let", "b", "=", "2"}}, "", "{=;=;»"},
        {"then an expression", {{"let", "a", "=", "1"}, {"2"}}, "", "{=;»"},  // `2`, a statement of its own
        {"typed with else", {{"let", "a", ":", "u8", "=", "b", "else", "{}"}}, "", "{:={»;»"},
        {"its `;` after the group", {{"let", "a", "=", "1"}, {""}}, "", "{=;»"},
        {"not filling its group", {{"let", "a", "=", "1", "+"}, {"2"}}, "expected `;`", ""},
    };
    for (const Case& c : cases) {
        TapeBuilder tape;
        tape.open(Delimiter::Brace);
        for (const std::vector<const char*>& fragment : c.fragments) {
            if (fragment.size() == 1 && std::string(fragment[0]).empty()) {
                tape.punct(';');
                continue;
            }
            tape.open(Delimiter::None);
            for (std::string word : fragment) {
                if (word == "{}") {
                    tape.open(Delimiter::Brace);
                    tape.close();
                } else if (word == "=" || word == ":" || word == "+") {
                    tape.punct(word[0]);
                } else if (word[0] >= '0' && word[0] <= '9') {
                    tape.literal(word);
                } else {
                    tape.ident(word);
                }
            }
            tape.close();
        }
        tape.close();
        TokenBuffer buffer = tape.buffer();
        Reader reader(buffer.span_count());
        Cursor cursor = whole(buffer);
        Failure failure = read_block(reader, cursor);
        std::string text(failure ? view(failure->messages().front().text) : std::string_view());
        EXPECT_EQ(text, c.failure) << c.name;
        if (!failure) {
            EXPECT_EQ(shape_of(reader.tape), c.shape) << c.name;
        }
    }
}

// An invisible group at the start of a statement that holds one whole
// statement, as macro_rules passes a `stmt` fragment, is that statement,
// whatever follows: rustc reads it so. It comes back without its group and
// with a `;` where it needs one before the next statement. But an `expr`
// fragment arrives alike and is an operand that what follows may go on
// with (`$e - 1`): a group holding an expression before such tokens is read
// as one, in parentheses.
TEST(Statements, GroupHoldingAWholeStatement) {
    DiagnosticScope diagnostics;
    struct Case {
        const char* name;
        const char* block;
        const char* tape;  // or the failure's text
    };
    const Case cases[] = {
        {"attributes, then a let ending the block", "{ « # [ allow ( unused ) ] let _x = 1 » }",
         "{ # [ allow ( unused ) ] let _x = 1 ; }"},
        {"an expression, then another fragment", "{ « f ( ) » « f ( ) » }", "{ f ( ) ; f ( ) }"},
        {"a let, then an expression", "{ « let _y = 1 » « f ( ) » }", "{ let _y = 1 ; f ( ) }"},
        {"an item", "{ « struct S ; » « f ( ) » }", "{ struct S ; f ( ) }"},
        {"a macro call", "{ « println ! ( ) » « f ( ) » }", "{ println ! ( ) ; f ( ) }"},
        {"a macro call in braces", "{ « m ! { } » « f ( ) » }", "{ m ! { } f ( ) }"},
        {"attributes on an expression", "{ « # [ a ] f ( ) » g ( ) }", "{ # [ a ] f ( ) ; g ( ) }"},
        {"before a word", "{ « f ( ) » x }", "{ f ( ) ; x }"},
        {"before `!`", "{ « f ( ) » ! x }", "{ f ( ) ; ! x }"},
        {"before its own `;`", "{ « f ( ) » ; x }", "{ f ( ) ; x }"},
        {"ending the block", "{ « a + b » }", "{ a + b }"},
        {"block-like, before a statement", "{ « if c { } » - 1 }", "{ if c { } - 1 }"},
        {"before an operator", "{ « a + b » * c }", "{ ( a + b ) * c }"},
        {"before `-`", "{ « f ( ) » - 1 }", "{ ( f ( ) ) - 1 }"},
        {"before a call", "{ « f » ( 1 ) }", "{ ( f ) ( 1 ) }"},
        {"before `=`", "{ « a . b » = 1 ; }", "{ ( a . b ) = 1 ; }"},
        {"block-like, before a method", "{ « if c { } » . f ( ) }", "{ « if c { } » . f ( ) }"},
        {"a let before an operator", "{ « let a = 1 » + 2 }", "expected expression"},
        {"not filling its group", "{ « f ( ) + » 1 }", "{ f ( ) + 1 }"},
        {"two statements in one group", "{ « f ( ) ; g ( ) » }", "{ f ( ) ; g ( ) }"},
    };
    for (const Case& c : cases) {
        TapeBuilder tape;
        tape.words(c.block);
        TokenBuffer buffer = tape.buffer();
        Reader reader(buffer.span_count());
        Cursor cursor = whole(buffer);
        Failure failure = read_block(reader, cursor);
        EXPECT_EQ(failure ? failure->messages().front().text : describe(reader.tape, buffer), c.tape) << c.name;
    }
}

// `«(«(…«(x)» - 1…)» - 1)» - 1`: every group holds a whole statement but is
// an operand where it stands. Reading it as an operand meets the groups
// inside it again; trying each anew would take exponential time.
TEST(Statements, GroupsNotTakenAsStatementsAreTriedOnceEach) {
    DiagnosticScope diagnostics;
    const int levels = 200;
    std::string block = "{ x }";
    for (int i = 0; i < levels; ++i) block = "{ « ( " + block + " ) » - 1 }";
    TapeBuilder tape;
    tape.words(block);
    TokenBuffer buffer = tape.buffer();
    Reader reader(buffer.span_count());
    Cursor cursor = whole(buffer);
    EXPECT_EQ(message(read_block(reader, cursor)), "no failure");
    std::string expected = "{ x }";
    for (int i = 0; i < levels; ++i) expected = "{ ( ( " + expected + " ) ) - 1 }";
    EXPECT_EQ(describe(reader.tape, buffer), expected);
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
    finish_group(reader, whole(buffer).inside(TokenTree(buffer, outer).as_group()));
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
    finish_group(reader, whole(buffer).inside(TokenTree(buffer, outer).as_group()));
    ASSERT_TRUE(reader.leftover);
    EXPECT_EQ(reader.leftover->index, tape.at(inner).span);
    finish_group(reader, whole(buffer).inside(TokenTree(buffer, later).as_group()));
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
    finish_group(reader, whole(buffer).inside(TokenTree(buffer, first).as_group()));
    ASSERT_TRUE(reader.leftover);
    reader.reset(before);
    EXPECT_FALSE(reader.leftover);
    // A mark made before the speculative read survives its reset.
    finish_group(reader, whole(buffer).inside(TokenTree(buffer, first).as_group()));
    Reader::Mark after = reader.mark();
    finish_group(reader, whole(buffer).inside(TokenTree(buffer, second).as_group()));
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
