// The argument reader on token tapes, invisible groups included.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "argument.hpp"
#include "tape_builder.hpp"

namespace corresponds {
namespace {

using testing::TapeBuilder;

// One tape and what read_argument must make of it. The span that `build` returns is compared for
// rejected cases alone, so accepted ones return 0.
struct Case {
    // Also becomes the test's name through case_name, so two names must still differ once their
    // punctuation and blanks are underscores.
    const char* name;
    // Builds the argument; returns the span the diagnostic must be at.
    std::function<uint32_t(TapeBuilder&)> build;
    const char* expected;  // the accepted text form, or the message
    bool accepted;
};

// For a group this is the span of the whole group; open_of gives that of its opening delimiter.
// The table tells the two apart.
uint32_t span_of(TapeBuilder& tape, uint32_t token) { return tape.at(token).span; }
uint32_t open_of(TapeBuilder& tape, uint32_t token) { return tape.at(token).span_open; }

// The `empty` case expects span 0, the call site, since there is no token to point at.
const Case cases[] = {
    {"plain", [](TapeBuilder& t) { t.ident("foo_bar_new"); return 0u; }, "foo_bar_new", true},
    {"raw keyword", [](TapeBuilder& t) { t.ident("r#type"); return 0u; }, "r#type", true},
    {"case matters", [](TapeBuilder& t) { t.ident("SELF"); return 0u; }, "SELF", true},
    {"weak keyword", [](TapeBuilder& t) { t.ident("union"); return 0u; }, "union", true},
    {"empty", [](TapeBuilder&) { return 0u; }, "unexpected end of input, expected identifier", false},
    {"keyword", [](TapeBuilder& t) { return span_of(t, t.ident("type")); },
     "expected identifier, found keyword `type`", false},
    {"underscore", [](TapeBuilder& t) { return span_of(t, t.ident("_")); },
     "expected identifier, found keyword `_`", false},
    {"literal", [](TapeBuilder& t) { return span_of(t, t.literal("\"x\"")); }, "expected identifier", false},
    {"punct", [](TapeBuilder& t) { return span_of(t, t.punct('-')); }, "expected identifier", false},
    {"parenthesised",
     [](TapeBuilder& t) {
         // A visible group where the name should stand is reported at its opening delimiter. As a
         // leftover after a name, in `group after`, it is reported at its whole span.
         uint32_t group = t.open(Delimiter::Parenthesis);
         t.ident("foo");
         t.close();
         return open_of(t, group);
     },
     "expected identifier", false},
    {"comma after",
     [](TapeBuilder& t) {
         t.ident("foo");
         // The name itself is read without complaint; the first token left over is blamed, not the
         // last.
         uint32_t comma = t.punct(',');
         t.ident("bar");
         return span_of(t, comma);
     },
     "unexpected token", false},
    {"path", [](TapeBuilder& t) {
         t.ident("foo");
         // Joint spacing makes the two colons one `::`, and the error must stand at the first of
         // them.
         uint32_t colon = t.punct(':', Spacing::Joint);
         t.punct(':');
         t.ident("bar");
         return span_of(t, colon);
     },
     "unexpected token", false},
    {"group after",
     [](TapeBuilder& t) {
         t.ident("foo");
         uint32_t group = t.open(Delimiter::Parenthesis);
         t.close();
         return span_of(t, group);
     },
     "unexpected token", false},
    {"invisible name",
     [](TapeBuilder& t) {
         // Two levels, so that seeing through a single invisible group is not enough.
         t.open(Delimiter::None);
         t.open(Delimiter::None);
         t.ident("foo");
         t.close();
         t.close();
         return 0u;
     },
     "foo", true},
    {"invisible keyword at the group's opening",
     [](TapeBuilder& t) {
         // A refused token inside an invisible group is reported at the group's opening, not at
         // its own span.
         uint32_t group = t.open(Delimiter::None);
         t.ident("type");
         t.close();
         return open_of(t, group);
     },
     "expected identifier, found keyword `type`", false},
    {"invisible literal at the group's opening",
     [](TapeBuilder& t) {
         uint32_t group = t.open(Delimiter::None);
         t.literal("1");
         t.close();
         return open_of(t, group);
     },
     "expected identifier", false},
    {"leftover inside an invisible group at its own span",
     [](TapeBuilder& t) {
         t.open(Delimiter::None);
         t.ident("foo");
         // Here the name was accepted, so the leftover is reported at its own span although an
         // invisible group holds it.
         uint32_t second = t.ident("bar");
         t.close();
         return span_of(t, second);
     },
     "unexpected token", false},
    {"leftover after an invisible group",
     [](TapeBuilder& t) {
         t.open(Delimiter::None);
         t.ident("foo");
         t.close();
         return span_of(t, t.punct(','));
     },
     "unexpected token", false},
    {"empty invisible groups around the name",
     [](TapeBuilder& t) {
         // Empty invisible groups count neither as the name before it nor as a leftover after it.
         t.open(Delimiter::None);
         t.close();
         t.ident("foo");
         t.open(Delimiter::None);
         t.close();
         return 0u;
     },
     "foo", true},
    {"only empty invisible groups",
     [](TapeBuilder& t) {
         // The stream is not empty, so the message differs from that of `empty`, and it points at
         // the first group's opening.
         uint32_t first = t.open(Delimiter::None);
         t.close();
         t.open(Delimiter::None);
         t.close();
         return open_of(t, first);
     },
     "expected identifier", false},
};

class ArgumentTest : public ::testing::TestWithParam<Case> {};

TEST_P(ArgumentTest, ReadsOrRejects) {
    // Declared before the result, the scope is destroyed after it.
    DiagnosticScope diagnostics;
    const Case& c = GetParam();
    TapeBuilder tape;
    uint32_t span = c.build(tape);
    tape.end_argument();
    // The stream and the identifier keep a pointer to this buffer, so it needs a name and must
    // outlive both.
    TokenBuffer buffer = tape.buffer();
    Result<Ident> result = read_argument(TokenStream(buffer, 0, tape.argument_len()));
    if (c.accepted) {
        ASSERT_TRUE(result) << view(result.error().messages()[0].text);
        EXPECT_EQ(result->text(), c.expected);
        return;
    }
    ASSERT_FALSE(result) << "accepted " << view(result->text());
    const auto& messages = result.error().messages();
    // A rejected argument gives exactly one message, which starts and ends at the same span.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.expected);
    EXPECT_EQ(messages[0].start.index, span);
    EXPECT_EQ(messages[0].end.index, span);
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    // googletest takes letters, digits and underscores in a name: `group's opening` becomes
    // `group_s_opening`.
    for (const char* p = info.param.name; *p; ++p) name.push_back(std::isalnum(*p) ? *p : '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Arguments, ArgumentTest, ::testing::ValuesIn(cases), case_name);

TEST(RejectedWords, EveryEntryIsRefused) {
    // As many distinct words as entries means that no entry is listed twice.
    std::set<std::string_view> distinct;
    for (Str word : REJECTED_WORDS) distinct.insert(view(word));
    EXPECT_EQ(distinct.size(), REJECTED_WORDS.size());
    EXPECT_FALSE(distinct.contains(""));
    for (Str entry : REJECTED_WORDS) {
        std::string_view word = view(entry);
        DiagnosticScope diagnostics;
        TapeBuilder tape;
        // The same words must be refused by the whole reader, with the message naming the word,
        // and not just by the lookup tested below.
        tape.ident(word);
        tape.end_argument();
        TokenBuffer buffer = tape.buffer();
        Result<Ident> result = read_argument(TokenStream(buffer, 0, tape.argument_len()));
        ASSERT_FALSE(result) << word;
        EXPECT_EQ(result.error().messages()[0].text,
                  "expected identifier, found keyword `" + std::string(word) + "`");
    }
}

// The words are looked up by length and first character: words that share
// both with an entry, or one of them, and words longer than any entry are no
// rejected words.
TEST(RejectedWords, NeighboursAreNoEntries) {
    for (Str word : REJECTED_WORDS) EXPECT_TRUE(is_rejected_word(word)) << view(word);
    // `typf` has the length and first letter of `type`, and `u` shares just a first letter with
    // `unsafe`. The last two words begin with byte 0xC3, which is negative where char is signed,
    // so a lookup by first character has to cope with that.
    for (const char* word : {"sel", "selg", "Selg", "selF", "structs", "struc", "unsafe_", "typf", "Type", "u",
                             "_x", "__", "yieldz", "mux", "fm", "a", "as_", "virtuals", "overrid", "continues",
                             "abstracts", "zzzzzzzzz", "é", "\xc3\xa9t\xc3\xa9"}) {
        EXPECT_FALSE(is_rejected_word(word)) << word;
    }
    // Without a first character there is nothing to look up by, so the empty word needs an answer
    // of its own.
    EXPECT_FALSE(is_rejected_word(""));
}

}  // namespace
}  // namespace corresponds
