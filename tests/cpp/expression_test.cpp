// The expression reader on its own: the statement form that ends after a
// block-like expression, invisible groups around whole expressions,
// nesting far deeper than the reader descends, and punctuation read by
// its whole tokens.
#include <gtest/gtest.h>

#include <string>

#include "item/expression.hpp"
#include "item/rules.hpp"
#include "messages.hpp"
#include "standalone/lexer.hpp"
#include "tape_builder.hpp"

namespace corresponds {
namespace {

using testing::TapeBuilder;
using testing::describe;

struct Outcome {
    std::string error;  // the message, or empty
    std::string tape;
    bool block_like = false;
    std::string rest;  // text of the next token left unread, if any
};

Outcome read(const TokenBuffer& buffer, ExpressionMode mode) {
    DiagnosticScope diagnostics;
    Cursor cursor = Cursor::over(TokenStream(buffer, 0, buffer.size()));
    Reader reader(buffer.span_count());
    Outcome outcome;
    if (Failure failure = read_expression(reader, cursor, mode, &outcome.block_like)) {
        outcome.error = view(failure->messages().front().text);
    }
    outcome.tape = describe(reader.tape, buffer);
    if (Opt<TokenTree> next = cursor.peek()) {
        if (next->is_ident()) outcome.rest = view(next->as_ident().text());
        else if (next->is_punct()) outcome.rest = std::string(1, static_cast<char>(next->as_punct().as_char()));
        else if (next->is_literal()) outcome.rest = view(next->as_literal().text());
        else outcome.rest = "group";
    }
    return outcome;
}

Outcome read_source(const std::string& text, ExpressionMode mode = ExpressionMode::Normal) {
    standalone::LexResult lexed = standalone::lex(text);
    EXPECT_TRUE(lexed.ok()) << text;
    return read(lexed.source.buffer(), mode);
}

TEST(ExpressionStatement, EndsAfterBlockLikeUnlessDotOrQuestionMarkFollows) {
    struct Case {
        const char* source;
        bool block_like;
        const char* rest;
    };
    const Case cases[] = {
        {"{} - 1", true, "-"},
        {"unsafe {} * x", true, "*"},
        {"const {} (1)", true, "group"},
        {"try {} [0]", true, "group"},
        {"if a {} else {} x", true, "x"},
        {"match x {} & y", true, "&"},
        {"loop {} x", true, "x"},
        {"while a {} x", true, "x"},
        {"'a: {} x", true, "x"},
        {"'a: loop {} x", true, "x"},
        {"{}.len() - 1", false, ""},
        {"match x {}? + 1", false, ""},
        {"if a {} else {}.f() == 2", false, ""},
        {"async {} + 1", false, ""},
        {"a + {}", false, ""},
        {"-{} x", false, "x"},
        {"m! {} x", false, "x"},
        {"x", false, ""},
    };
    for (const Case& c : cases) {
        Outcome outcome = read_source(c.source, ExpressionMode::Statement);
        EXPECT_EQ(outcome.error, "") << c.source;
        EXPECT_EQ(outcome.block_like, c.block_like) << c.source;
        EXPECT_EQ(outcome.rest, c.rest) << c.source;
    }
}

TEST(ExpressionStatement, OtherModesReadOnAfterABlock) {
    Outcome normal = read_source("{} - 1");
    EXPECT_EQ(normal.rest, "");
    EXPECT_FALSE(normal.block_like);
    EXPECT_EQ(normal.tape, "{ } - 1");
}

TEST(ExpressionCondition, StructLiteralNeedsParentheses) {
    Outcome condition = read_source("S { a: 1 }", ExpressionMode::Condition);
    EXPECT_EQ(condition.tape, "S");
    EXPECT_EQ(condition.rest, "group");
    Outcome normal = read_source("S { a: 1 }");
    EXPECT_EQ(normal.tape, "S { a : 1 }");
    EXPECT_EQ(normal.rest, "");
    Outcome parenthesised = read_source("(S { a: 1 })", ExpressionMode::Condition);
    EXPECT_EQ(parenthesised.rest, "");
    // An operand of an operator keeps the rule; a call's argument does not.
    EXPECT_EQ(read_source("x == S {}", ExpressionMode::Condition).rest, "group");
    EXPECT_EQ(read_source("f(S {})", ExpressionMode::Condition).rest, "");
    EXPECT_EQ(read_source("0.. {}", ExpressionMode::Condition).tape, "0 .~ .");
}

TEST(ExpressionWriter, PunctuationJointButLastKeywordsNewLiteralsCopied) {
    Outcome outcome = read_source("a <<= -1 as u8");
    EXPECT_EQ(outcome.tape, "a <~ <~ = - 1 as u8");
    EXPECT_EQ(read_source("x.0.1").tape, "x . 0.1");
    EXPECT_EQ(read_source("&&mut x").tape, "&~ & mut x");
}

// `«…»` is an invisible group, as a macro's `expr` fragment arrives. One
// that holds a whole expression comes back in parentheses, since rustc reads
// a returned invisible group as if it were not there: `«a + b» * c` would
// become `a + b * c`.
TEST(ExpressionInvisibleGroup, WholeExpressionWrittenBackAsOne) {
    TapeBuilder tape;
    tape.open(Delimiter::None);
    tape.ident("a");
    tape.punct('+');
    tape.ident("b");
    tape.close();
    tape.punct('*');
    tape.ident("c");
    Outcome outcome = read(tape.buffer(), ExpressionMode::Normal);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.tape, "( a + b ) * c");
}

TEST(ExpressionInvisibleGroup, PostfixFormsApplyToTheWholeGroup) {
    TapeBuilder tape;
    tape.punct('!');
    tape.open(Delimiter::None);
    tape.punct('-');
    tape.ident("x");
    tape.close();
    tape.punct('.');
    tape.ident("f");
    tape.open(Delimiter::Parenthesis);
    tape.close();
    Outcome outcome = read(tape.buffer(), ExpressionMode::Normal);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.tape, "! ( - x ) . f ( )");
}

// A block-like expression that arrives whole needs no `;` as a statement,
// as rustc reads an `expr` fragment, and stays invisible (parentheses would
// make it need one); one that goes on inside the group is no longer
// block-like.
TEST(ExpressionInvisibleGroup, BlockLikeWholeEndsAStatement) {
    struct Case {
        bool minus_inside;  // `«match x {} - 1»` rather than `«match x {}»`
        bool block_like;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        TapeBuilder tape;
        tape.open(Delimiter::None);
        tape.ident("match");
        tape.ident("x");
        tape.open(Delimiter::Brace);
        tape.close();
        if (c.minus_inside) {
            tape.punct('-');
            tape.literal("1");
        }
        tape.close();
        tape.ident("y");
        Outcome outcome = read(tape.buffer(), ExpressionMode::Statement);
        EXPECT_EQ(outcome.error, "");
        EXPECT_EQ(outcome.block_like, c.block_like) << c.minus_inside;
        EXPECT_EQ(outcome.rest, "y");
        EXPECT_EQ(outcome.tape, c.minus_inside ? "( match x { } - 1 )" : "« match x { } »");
    }
}

TEST(ExpressionInvisibleGroup, BlockLikeWholeThenMethodCallGoesOn) {
    TapeBuilder tape;
    tape.open(Delimiter::None);
    tape.open(Delimiter::Brace);
    tape.close();
    tape.close();
    tape.punct('.');
    tape.ident("f");
    tape.open(Delimiter::Parenthesis);
    tape.close();
    tape.punct('+');
    tape.literal("1");
    Outcome outcome = read(tape.buffer(), ExpressionMode::Statement);
    EXPECT_EQ(outcome.error, "");
    EXPECT_FALSE(outcome.block_like);
    EXPECT_EQ(outcome.rest, "");
    EXPECT_EQ(outcome.tape, "« { } » . f ( ) + 1");
}

TEST(ExpressionInvisibleGroup, PartOfAnExpressionIsReadThrough) {
    TapeBuilder tape;
    tape.open(Delimiter::None);
    tape.ident("a");
    tape.punct('+');
    tape.close();
    tape.ident("b");
    Outcome outcome = read(tape.buffer(), ExpressionMode::Normal);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.tape, "a + b");
    EXPECT_EQ(outcome.rest, "");
}

TEST(ExpressionInvisibleGroup, NestedFailingGroupsAreTriedOnceEach) {
    // `«x + «x + … «a +»…»» b`: no group is a whole expression, and read
    // through they give `x + x + … a + b`. Trying every inner group again
    // while reading through an outer one would take exponential time.
    TapeBuilder tape;
    const int levels = 200;
    for (int i = 0; i < levels; ++i) {
        tape.open(Delimiter::None);
        tape.ident("x");
        tape.punct('+');
    }
    tape.ident("a");
    tape.punct('+');
    for (int i = 0; i < levels; ++i) tape.close();
    tape.ident("b");
    Outcome outcome = read(tape.buffer(), ExpressionMode::Normal);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.rest, "");
    EXPECT_EQ(outcome.tape.find("«"), std::string::npos);
}

std::string repeat(std::string_view piece, int count) {
    std::string text;
    text.reserve(piece.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) text.append(piece);
    return text;
}

TEST(ExpressionDepth, DeepNestingGivesOurDiagnostic) {
    const int deep = 100000;
    const std::string cases[] = {
        repeat("(", deep) + "1" + repeat(")", deep),
        repeat("[", deep) + "1" + repeat("]", deep),
        repeat("a = ", deep) + "b",
        repeat("|| ", deep) + "1",
        repeat("f(", deep) + repeat(")", deep),
        repeat("x[", deep) + "0" + repeat("]", deep),
        repeat("return ", deep),
        repeat("S { a: ", deep) + "1" + repeat("}", deep),
        repeat("match x { _ => ", deep) + "1" + repeat("}", deep),
        repeat("if ", deep) + "x" + repeat("{}", deep),
        repeat(".. ", deep),
    };
    for (const std::string& text : cases) {
        Outcome outcome = read_source(text);
        EXPECT_EQ(outcome.error, messages::nesting_too_deep) << text.substr(0, 20);
    }
}

TEST(ExpressionDepth, ChainsThatAreNoNestingRead) {
    const int long_chain = 100000;
    const std::string cases[] = {
        "a" + repeat(" + a", long_chain),
        "a" + repeat(".b()", long_chain),
        "a" + repeat("?", long_chain),
        "a" + repeat(" as u8", long_chain),
        "if a {}" + repeat(" else if a {}", long_chain),
        // A run of prefix operators nests nothing (rustc reads 5,000).
        repeat("-", long_chain) + "1",
        repeat("!", long_chain) + "x",
        repeat("&", long_chain) + "x",
        repeat("*&mut ", long_chain) + "x",
        repeat("-", long_chain) + "(" + repeat("!", long_chain) + "x)",
        repeat("&", long_chain) + "..=5",
    };
    for (const std::string& text : cases) {
        Outcome outcome = read_source(text);
        EXPECT_EQ(outcome.error, "") << text.substr(0, 20);
        EXPECT_EQ(outcome.rest, "") << text.substr(0, 20);
    }
}

TEST(ExpressionDepth, RealisticNestingReads) {
    const int levels = 200;
    const std::string cases[] = {
        repeat("(", levels) + "1" + repeat(")", levels),
        repeat("-", levels) + "1",
        repeat("[", levels) + "1" + repeat("]", levels),
        repeat("|x| ", levels) + "1",
        repeat("a = ", levels) + "b",
    };
    for (const std::string& text : cases) {
        Outcome outcome = read_source(text);
        EXPECT_EQ(outcome.error, "") << text.substr(0, 20);
    }
}

// Characters join into a token as rustc's lexer joins them: only joint
// ones, and only into one of its tokens.
TEST(PunctuationToken, JoinsCharactersAsRustcsLexer) {
    struct Case {
        std::string text;
        std::string token;
    };
    const Case cases[] = {
        {"!==", "!="}, {"! =", "!"},  {"!-x", "!"},    {"<-1", "<-"},   {"<<-", "<<"},  {"<<=", "<<="},
        {"<==", "<="}, {"&&=", "&&"}, {"||=", "||"},   {"....", "..."}, {"..=", "..="}, {"..==", "..="},
        {":::", "::"}, {"->", "->"},  {"-=", "-="},    {"=>", "=>"},    {"===", "=="},  {">>=", ">>="},
        {"@=", "@"},   {"?", "?"},    {"x != y", ""},  {"", ""},
    };
    for (const Case& c : cases) {
        standalone::LexResult lexed = standalone::lex(c.text);
        ASSERT_TRUE(lexed.ok()) << c.text;
        const TokenBuffer& buffer = lexed.source.buffer();
        Cursor cursor = Cursor::over(TokenStream(buffer, 0, buffer.size()));
        EXPECT_EQ(view(peek_punctuation_token(cursor).text()), c.token) << c.text;
    }
}

// Whether a jump or a range takes an operand is decided by the whole token
// after it: an operator that begins with a prefix operator's character
// applies to the jump or the range instead.
TEST(ExpressionOperand, BeginsWithAWholeToken) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"return != x", ""},  {"return <= x", ""}, {"break 'a != x", ""}, {"return -= 1", ""},
        {"return <<= 1", ""}, {"return |= 1", ""}, {"return !x", ""},     {"return <T>::f()", ""},
        {"return && x", ""},  {"(a..) != b", ""},  {"a..!b", ""},         {"a <- b", ""},
        {"return < x", std::string(view(messages::expected(messages::quoted(">"))))},
        {"-= 1", std::string(view(messages::expected_expression))},
        {"x == != 1", std::string(view(messages::expected_expression))},
    };
    for (const Case& c : cases) {
        Outcome outcome = read_source(c.text);
        EXPECT_EQ(outcome.error, c.error) << c.text;
        if (c.text == "a <- b") {
            EXPECT_EQ(outcome.rest, "<");
        }
    }
}

}  // namespace
}  // namespace corresponds
