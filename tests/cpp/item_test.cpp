// The item reader and writers on token tapes: what only macros can hand
// over, such as invisible groups around the visibility or the body.
#include <gtest/gtest.h>

#include "expand.hpp"
#include "item/attribute.hpp"
#include "item/emit.hpp"
#include "tape_builder.hpp"

namespace corresponds {
namespace {

using testing::TapeBuilder;

// The instructions as compact text: tokens separated by spaces, `~` after a
// joint punctuation, input copies as `=text`, groups as their delimiters
// with `«»` for an invisible one, spans as `@N` where asked.
std::string describe(const OutputStream& out, const TokenBuffer& input, bool spans = false) {
    // Both tables are indexed by the delimiter's value, so their order must follow that of the
    // constants. `open` is read a byte at a time, and `«` takes more than one byte in UTF-8, which
    // is why CR_NONE is written separately below.
    static const char* open = "({[«";
    static const char* close[] = {")", "}", "]", "»"};
    // Delimiters of the groups still open. The closing text is looked up from the last one, so an
    // end without a begin must not occur.
    std::vector<uint8_t> groups;
    std::string text;
    for (const cr_instruction& op : out.instructions()) {
        if (!text.empty()) text.push_back(' ');
        // Instructions don't hold their text; they give an offset and a length into one text
        // shared by the whole stream.
        std::string_view op_text = view(out.text()).substr(op.text_offset, op.text_len);
        switch (op.op) {
            case CR_OP_PUNCT: text.push_back(static_cast<char>(op.ch)); if (op.spacing) text.push_back('~'); break;
            case CR_OP_IDENT: text.append(op_text); break;
            case CR_OP_STRING: text.append("\"").append(op_text).append("\""); break;
            case CR_OP_EMPTY_STRING: text.append("\"\""); break;
            case CR_OP_LITERAL: text.append(op_text); break;
            case CR_OP_COPY: {
                // `op.other` is the index of the copied token in the input, so `input` has to be
                // the buffer the expansion was made from. Anything but an identifier or a literal
                // is shown as `=tree`.
                TokenTree tree(input, op.other);
                text.append("=").append(view(tree.is_ident() ? tree.as_ident().text() : tree.is_literal() ? tree.as_literal().text() : "tree"));
                break;
            }
            case CR_OP_CONTENTS: {
                // The input group's trees, shown as copies of them.
                TokenTree group(input, op.other);
                // The contents start one past the group's own record and end at its
                // `next_index()`. Stepping by `next_index()` passes over a nested group's
                // contents, so such a group appears as one `=tree`.
                for (uint32_t i = op.other + 1; i < group.next_index(); i = TokenTree(input, i).next_index()) {
                    TokenTree tree(input, i);
                    if (i > op.other + 1) text.push_back(' ');
                    // Punctuation gets no `=`, so here it reads the same as punctuation written by
                    // a CR_OP_PUNCT.
                    if (tree.is_punct()) {
                        text.push_back(static_cast<char>(tree.as_punct().as_char()));
                        if (tree.as_punct().spacing() == Spacing::Joint) text.push_back('~');
                    } else {
                        text.append("=").append(view(tree.is_ident() ? tree.as_ident().text()
                                                     : tree.is_literal() ? tree.as_literal().text() : "tree"));
                    }
                    if (spans) text.append("@" + std::to_string(tree.span().index));
                }
                // The spans of the single trees were added in the loop, so the common span suffix
                // after the switch has to be skipped.
                continue;
            }
            case CR_OP_GROUP_BEGIN:
                groups.push_back(op.delimiter);
                if (op.delimiter == CR_NONE) text.append("«"); else text.push_back(open[op.delimiter]);
                break;
            case CR_OP_GROUP_END: text.append(close[groups.back()]); groups.pop_back(); break;
            case CR_OP_JOIN: text.append("join"); break;
        }
        // Ends and joins are left without a span, so in the expected texts a closing delimiter has
        // no `@N`.
        if (spans && op.op != CR_OP_GROUP_END && op.op != CR_OP_JOIN) text.append("@" + std::to_string(op.span));
    }
    return text;
}

// What the expansion puts before the function for the argument `f_c`: an empty doc line, the line
// with the link, and the alias. Tests that look for this prefix also show that no `compile_error`
// was produced.
const char* const added =
    "# [ doc = \"\" ] # [ doc = \"This corresponds to [`f_c`](https://man.example.org/docs/manmaster/man3/f_c.html).\" ] "
    "# [ doc ( alias = \"f_c\" ) ]";

// Splits the tape at `argument_len()`: the tokens before it are the attribute's argument, the rest
// is the item. The caller gets the buffer back because the output refers to input tokens by index
// and `describe` must look them up in the same one.
OutputStream expand(TapeBuilder& tape, TokenBuffer& buffer) {
    buffer = tape.buffer();
    return corresponds(TokenStream(buffer, 0, tape.argument_len()),
                       TokenStream(buffer, tape.argument_len(), buffer.size()));
}

// Has to run before any token of the item is added, since `end_argument` fixes where `expand`
// splits the tape.
void argument(TapeBuilder& tape) {
    tape.ident("f_c");
    tape.end_argument();
}

// Adds `fn f()` without a body, so that each test can append its own, plain or wrapped in a group.
void signature(TapeBuilder& tape) {
    tape.ident("fn");
    tape.ident("f");
    tape.open(Delimiter::Parenthesis);
    tape.close();
}

TEST(InvisibleGroups, EmptyVisibilityIsInheritedAndNotWritten) {
    TapeBuilder tape;
    argument(tape);
    tape.open(Delimiter::None);
    tape.close();
    signature(tape);
    tape.open(Delimiter::Brace);
    tape.close();
    TokenBuffer buffer = tape.buffer();
    OutputStream out = expand(tape, buffer);
    // `fn` follows the added attributes directly, so the empty group has left no `«»` behind. The
    // name has a `=` because it is copied from the input, while `fn` is written anew.
    EXPECT_TRUE(describe(out, buffer).starts_with(std::string(added) + " fn =f ")) << describe(out, buffer);
}

TEST(InvisibleGroups, LookedThroughForVisibilityKeywordAndBody) {
    TapeBuilder tape;
    argument(tape);
    tape.open(Delimiter::None);  // a `vis` fragment
    // The builder returns the token's index, through which the test later finds the span that the
    // output must carry.
    uint32_t pub = tape.ident("pub");
    uint32_t parentheses = tape.open(Delimiter::Parenthesis);
    tape.ident("crate");
    tape.close();
    tape.close();
    tape.open(Delimiter::None);
    tape.ident("unsafe");
    tape.close();
    signature(tape);
    tape.open(Delimiter::None);  // a `block` fragment
    uint32_t braces = tape.open(Delimiter::Brace);
    tape.close();
    tape.close();
    TokenBuffer buffer = tape.buffer();
    OutputStream out = expand(tape, buffer);
    std::string text = describe(out, buffer);
    EXPECT_TRUE(text.starts_with(std::string(added) + " pub ( crate ) unsafe fn =f ")) << text;
    EXPECT_EQ(text.find("«"), std::string::npos) << text;
    std::string with_spans = describe(out, buffer, true);
    // `pub` and its parenthesis are written as new tokens, so their spans have to be carried over
    // explicitly. The parenthesis takes the whole span of its own group, not that of the invisible
    // group around it.
    EXPECT_NE(with_spans.find("pub@" + std::to_string(tape.at(pub).span) + " (@" +
                              std::to_string(tape.at(parentheses).span)),
              std::string::npos)
        << with_spans;
    // The same holds for the body: the span is that of the braces, not of the wrapping `block`
    // group.
    EXPECT_NE(with_spans.find("{@" + std::to_string(tape.at(braces).span)), std::string::npos)
        << with_spans;
}

TEST(InvisibleGroups, KeywordInsideReportedAtTheGroupsOpening) {
    TapeBuilder tape;
    argument(tape);
    uint32_t group = tape.open(Delimiter::None);
    tape.ident("struct");
    tape.close();
    tape.ident("S");
    tape.punct(';');
    TokenBuffer buffer = tape.buffer();
    OutputStream out = expand(tape, buffer);
    std::string text = describe(out, buffer, true);
    std::string at = "@" + std::to_string(tape.at(group).span_open);
    // The whole output is `::core::compile_error!{"expected `fn`"}`, and its tokens, the message
    // included, point at the invisible group's opening rather than at `struct` inside it. The last
    // brace has no `@N` because `describe` prints none for an end.
    EXPECT_EQ(text, ":~" + at + " :" + at + " core" + at + " :~" + at + " :" + at + " compile_error" + at +
                        " !" + at + " {" + at + " \"expected `fn`\"" + at + " }");
}

TEST(InvisibleGroups, EmptyGroupsAfterTheBodyAreNoLeftover) {
    TapeBuilder tape;
    argument(tape);
    signature(tape);
    tape.open(Delimiter::Brace);
    tape.close();
    tape.open(Delimiter::None);
    tape.close();
    TokenBuffer buffer = tape.buffer();
    OutputStream out = expand(tape, buffer);
    // Had the empty group counted as a leftover token, the output would not open with the added
    // attributes.
    EXPECT_TRUE(describe(out, buffer).starts_with(added)) << describe(out, buffer);
}

// `unsafe` comes back as a new identifier at its span, not as a copy, and
// its parentheses as a new group with their whole span.
TEST(UnsafeAttributes, KeywordAndParenthesesKeepTheirSpans) {
    TapeBuilder tape;
    argument(tape);
    tape.punct('#');
    uint32_t brackets = tape.open(Delimiter::Bracket);
    uint32_t keyword = tape.ident("unsafe");
    uint32_t parentheses = tape.open(Delimiter::Parenthesis);
    uint32_t path = tape.ident("no_mangle");
    tape.close();
    tape.close();
    signature(tape);
    tape.open(Delimiter::Brace);
    tape.close();
    TokenBuffer buffer = tape.buffer();
    OutputStream out = expand(tape, buffer);
    auto at = [&](uint32_t index) { return "@" + std::to_string(tape.at(index).span); };
    // `no_mangle` has a `=` and `unsafe` has none: the path is copied, the keyword is rebuilt. A
    // rebuilt token with the wrong span would show in the number after `@`.
    std::string expected = "[" + at(brackets) + " unsafe" + at(keyword) + " (" + at(parentheses) +
                           " =no_mangle" + at(path) + " ) ]";
    std::string text = describe(out, buffer, true);
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

// The inner form, as a body's first attributes are read, with a value.
TEST(UnsafeAttributes, InnerFormWithAValue) {
    // No argument is needed here, because the attribute reader is called directly rather than
    // through `expand`.
    TapeBuilder tape;
    tape.punct('#');
    tape.punct('!');
    tape.open(Delimiter::Bracket);
    tape.ident("unsafe");
    tape.open(Delimiter::Parenthesis);
    tape.ident("export_name");
    tape.punct('=');
    tape.literal("\"probe\"");
    tape.close();
    tape.close();
    TokenBuffer buffer = tape.buffer();
    Reader reader(buffer.span_count());
    Cursor cursor(buffer, 0, buffer.size(), Span::call_site());
    Result<Attribute> attribute = read_attribute(reader, cursor, AttributeStyle::Inner);
    // The failure text is evaluated only if the assertion fails, so `error()` is not touched on a
    // successful result.
    ASSERT_TRUE(attribute) << view(attribute.error().messages()[0].text);
    // The reader must have taken the whole attribute, both nested groups included.
    EXPECT_TRUE(cursor.at_end());
    EXPECT_FALSE(reader.leftover);
    // The accepted attribute is written to the reader's own tape. The path and the value are
    // copies, while `unsafe` and the punctuation are new tokens.
    EXPECT_EQ(describe(reader.tape, buffer), "# ! [ unsafe ( =export_name = =\"probe\" ) ]");
}

}  // namespace
}  // namespace corresponds
