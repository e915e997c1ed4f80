// Error tokens: eight token trees per message with the start span on the
// path and the end span on the braces and the literal; the leading `::core`
// and the braces resolve at the mixed site, so that rustc joins the two ends.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "diagnostic.hpp"
#include "tape_builder.hpp"

namespace corresponds {
namespace {

struct Expected {
    uint8_t op;
    char32_t ch;
    Spacing spacing;
    std::string_view text;
    bool at_end_span;
    bool mixed_site;
};

void expect_error_tokens(const OutputStream& out, Span start, Span end, std::string_view text) {
    const Expected expected[] = {
        {CR_OP_PUNCT, ':', Spacing::Joint, "", false, true},
        {CR_OP_PUNCT, ':', Spacing::Alone, "", false, true},
        {CR_OP_IDENT, 0, Spacing::Alone, "core", false, true},
        {CR_OP_PUNCT, ':', Spacing::Joint, "", false, false},
        {CR_OP_PUNCT, ':', Spacing::Alone, "", false, false},
        {CR_OP_IDENT, 0, Spacing::Alone, "compile_error", false, false},
        {CR_OP_PUNCT, '!', Spacing::Alone, "", false, false},
        {CR_OP_GROUP_BEGIN, 0, Spacing::Alone, "", true, true},
        {CR_OP_STRING, 0, Spacing::Alone, text, true, false},
        {CR_OP_GROUP_END, 0, Spacing::Alone, "", false, false},
    };
    const auto& ops = out.instructions();
    ASSERT_EQ(ops.size(), std::size(expected));
    for (size_t i = 0; i < ops.size(); ++i) {
        SCOPED_TRACE(i);
        const cr_instruction& op = ops[i];
        EXPECT_EQ(op.op, expected[i].op);
        if (op.op == CR_OP_GROUP_END) continue;
        EXPECT_EQ(op.span, (expected[i].at_end_span ? end : start).index);
        EXPECT_EQ(op.resolution, expected[i].mixed_site ? CR_RESOLVE_MIXED_SITE : CR_RESOLVE_AS_LOCATED);
        if (op.op == CR_OP_PUNCT) {
            EXPECT_EQ(op.ch, expected[i].ch);
            EXPECT_EQ(op.spacing, static_cast<uint8_t>(expected[i].spacing));
        }
        if (op.op == CR_OP_IDENT || op.op == CR_OP_STRING) {
            EXPECT_EQ(out.text().substr(op.text_offset, op.text_len), expected[i].text);
            EXPECT_EQ(op.raw, 0);
        }
        if (op.op == CR_OP_GROUP_BEGIN) {
            EXPECT_EQ(op.delimiter, CR_BRACE);
        }
    }
}

// The error tokens of the diagnostic that `make` makes, written within its
// scope and read after it ended: the output holds its own copy of the text.
template <class Make>
OutputStream error_tokens_of(uint32_t span_count, Make make) {
    OutputStream out(span_count);
    DiagnosticScope diagnostics;
    make().to_error_tokens(out);
    return out;
}

TEST(ErrorTokens, SingleSpanCarriesEveryToken) {
    OutputStream out = error_tokens_of(10, [] { return Diagnostic::at_span(Span{4}, "unexpected token"); });
    expect_error_tokens(out, Span{4}, Span{4}, "unexpected token");
}

TEST(ErrorTokens, RangeSplitsPathAndBraces) {
    OutputStream out = error_tokens_of(
        10, [] { return Diagnostic::at_range(Span{2}, Span{7}, "at least one trait must be specified"); });
    expect_error_tokens(out, Span{2}, Span{7}, "at least one trait must be specified");
}

TEST(ErrorTokens, MessageTextIsPassedUnescaped) {
    // The host escapes the value; the core hands over the text as it is.
    OutputStream out = error_tokens_of(1, [] { return Diagnostic::at_span(Span{0}, "quote \" backslash \\ line\n"); });
    expect_error_tokens(out, Span{0}, Span{0}, "quote \" backslash \\ line\n");
}

TEST(Placement, AtPositionFollowsTheNextTree) {
    DiagnosticScope diagnostics;
    testing::TapeBuilder tape;
    uint32_t ident = tape.ident("x");
    uint32_t bracket = tape.open(Delimiter::Bracket);
    tape.close();
    uint32_t invisible = tape.open(Delimiter::None);
    tape.close();
    TokenBuffer buffer = tape.buffer();

    Diagnostic at_ident = Diagnostic::at_position(Span{9}, TokenTree(buffer, ident), "expected `fn`");
    EXPECT_EQ(at_ident.messages()[0].start.index, tape.at(ident).span);
    EXPECT_EQ(at_ident.messages()[0].text, "expected `fn`");

    for (uint32_t group : {bracket, invisible}) {
        Diagnostic at_group = Diagnostic::at_position(Span{9}, TokenTree(buffer, group), "expected `fn`");
        EXPECT_EQ(at_group.messages()[0].start.index, tape.at(group).span_open);
        EXPECT_EQ(at_group.messages()[0].end.index, tape.at(group).span_open);
    }

    Diagnostic at_end = Diagnostic::at_position(Span{9}, none, "expected `fn`");
    EXPECT_EQ(at_end.messages()[0].text, "unexpected end of input, expected `fn`");
    EXPECT_EQ(at_end.messages()[0].start.index, 9u);
    EXPECT_EQ(at_end.messages()[0].end.index, 9u);
}

// Taking a result as what it is not is a fault of the core: it throws, which
// the entry point reports as a failed expansion, instead of reading the other
// member of the union.
TEST(Results, MisreadThrowsInsteadOfReadingTheOtherMember) {
    DiagnosticScope diagnostics;
    Result<int> failed(Diagnostic::at_span(Span::call_site(), "x"));
    EXPECT_ANY_THROW(*failed);
    EXPECT_EQ(failed.error().messages().front().text, "x");
    Result<int> read(7);
    EXPECT_ANY_THROW(read.error());
    EXPECT_EQ(*read, 7);
}

// A scope frees the messages made since it began, and only those (run under
// valgrind or ASan, a message freed too early is read after its free). With
// no scope open a message would belong to no one: making one is a fault.
TEST(DiagnosticScopes, InnerScopeFreesOnlyItsOwnAndNoneMeansAFault) {
    EXPECT_ANY_THROW(Diagnostic::at_span(Span{1}, "no scope"));
    DiagnosticScope outer;
    Diagnostic before = Diagnostic::at_span(Span{1}, "before");
    {
        DiagnosticScope inner;
        Diagnostic within = Diagnostic::at_span(Span{2}, "within");
        EXPECT_EQ(within.messages().front().text, "within");
    }
    Diagnostic after = Diagnostic::at_span(Span{3}, "after");
    EXPECT_EQ(before.messages().front().text, "before");
    EXPECT_EQ(after.messages().front().text, "after");
    EXPECT_EQ(after.messages().front().start.index, 3u);
}

// rustc may expand on several threads at once: a scope open on one thread
// owns nothing made on another, which needs its own.
TEST(DiagnosticScopes, EachThreadHasItsOwn) {
    DiagnosticScope diagnostics;
    Diagnostic here = Diagnostic::at_span(Span{1}, "here");
    bool refused_without_scope = false;
    std::string made_with_scope;
    std::thread other([&] {
        try {
            Diagnostic::at_span(Span{2}, "there");
        } catch (...) {
            refused_without_scope = true;
        }
        DiagnosticScope own;
        made_with_scope = view(Diagnostic::at_span(Span{2}, "there").messages().front().text);
    });
    other.join();
    EXPECT_TRUE(refused_without_scope);
    EXPECT_EQ(made_with_scope, "there");
    EXPECT_EQ(here.messages().front().text, "here");
}

}  // namespace
}  // namespace corresponds
