// Types and generic parameters on token tapes: what only macros hand over
// (a `ty` fragment as an invisible group), the spans of tokens the reader
// makes itself, and nesting deeper than any reader may descend.
#include <gtest/gtest.h>

#include <string>

#include "expand.hpp"
#include "item/path.hpp"
#include "messages.hpp"
#include "standalone/expansion.hpp"
#include "standalone/lexer.hpp"
#include "tape_builder.hpp"

namespace corresponds {
namespace {

using testing::TapeBuilder;

// The instructions after the added doc attributes, as compact text: input
// copies as `=text`, invisible groups as `«»`, spans as `@N` where asked.
std::string describe_signature(const OutputStream& out, const TokenBuffer& input, bool spans = false) {
    // Indexed by the delimiter's value, so the order of both tables must follow it. This one gives
    // single bytes, and `«` takes more than one byte in UTF-8, which is why the group case below
    // appends that mark as a string.
    static const char* open = "({[«";
    static const char* close[] = {")", "}", "]", "»"};
    // A stack of the open groups' delimiters: the closing mark is chosen from here and not from
    // the end instruction, so begin and end instructions must pair up.
    std::vector<uint8_t> groups;
    std::string text;
    bool started = false;
    for (const cr_instruction& op : out.instructions()) {
        std::string_view op_text = view(out.text()).substr(op.text_offset, op.text_len);
        // Skips up to the first identifier `fn` that the output spells out itself. A copied token
        // does not match, whatever its text. If there is no such `fn`, the result is the empty
        // string, which a test below expects for a refused item.
        if (!started && !(op.op == CR_OP_IDENT && op_text == "fn")) continue;
        started = true;
        if (!text.empty()) text.push_back(' ');
        switch (op.op) {
            case CR_OP_PUNCT: text.push_back(static_cast<char>(op.ch)); break;
            case CR_OP_IDENT: text.append(op_text); break;
            // Takes the copied token for an identifier, so the tapes described here hold no
            // literals.
            case CR_OP_COPY: text.append("=").append(view(TokenTree(input, op.other).as_ident().text())); break;
            case CR_OP_GROUP_BEGIN:
                groups.push_back(op.delimiter);
                if (op.delimiter == CR_NONE) text.append("«"); else text.push_back(open[op.delimiter]);
                break;
            case CR_OP_GROUP_END: text.append(close[groups.back()]); groups.pop_back(); break;
            // An instruction of another kind shows as `?`, so that it breaks the comparison with
            // the expected text instead of vanishing from it.
            default: text.append("?"); break;
        }
        // A group shows its span once, after the opening mark.
        if (spans && op.op != CR_OP_GROUP_END) text.append("@" + std::to_string(op.span));
    }
    return text;
}

// `fn f(` … `) {}` around whatever `parameters` adds to the tape.
template <class Parameters>
std::string expand_function(TapeBuilder& tape, Parameters parameters, bool spans = false,
                            const ReadOptions& options = {}) {
    // The one token of the argument stream. Everything after `end_argument` belongs to the item,
    // so the two streams below split the buffer at `argument_len()`, here 1.
    tape.ident("f_c");
    tape.end_argument();
    tape.ident("fn");
    tape.ident("f");
    tape.open(Delimiter::Parenthesis);
    // The callback must close each group it opens: `close` ends the innermost open group, so one
    // left open would take the parenthesis' `close` below.
    parameters(tape);
    tape.close();
    tape.open(Delimiter::Brace);
    tape.close();
    // Made after the last token, as the buffer is given the token count and span count of this
    // moment.
    TokenBuffer buffer = tape.buffer();
    OutputStream out = corresponds(TokenStream(buffer, 0, tape.argument_len()),
                                   TokenStream(buffer, tape.argument_len(), buffer.size()), options);
    return describe_signature(out, buffer, spans);
}

// Adds the tokens bare; the caller puts the group around them if it wants one.
void vec_of_u8(TapeBuilder& tape) {
    tape.ident("Vec");
    tape.punct('<');
    tape.ident("u8");
    tape.punct('>');
}

// Both forms of a fragment keep their groups in the output: a single one around `Vec<u8>`, and two
// nested ones behind a `&`, where neither is merged or dropped.
TEST(TypeFragments, WholeTypeWrittenBackAsInvisibleGroup) {
    TapeBuilder tape;
    std::string text = expand_function(tape, [](TapeBuilder& t) {
        t.ident("x");
        t.punct(':');
        t.open(Delimiter::None);
        vec_of_u8(t);
        t.close();
        t.punct(',');
        t.ident("y");
        t.punct(':');
        t.punct('&');
        t.open(Delimiter::None);  // nested fragments, as a macro hands one on
        t.open(Delimiter::None);
        t.ident("u8");
        t.close();
        t.close();
    });
    EXPECT_EQ(text, "fn =f ( =x : « =Vec < =u8 > » , =y : & « « =u8 » » ) { }");
}

// On edition 2015 a type named `dyn` is a path, also in fragments and the
// groups inside them, while `dyn Send` stays an object type; later
// editions refuse the name.
TEST(TypeFragments, EditionOf2015WordsReachesIntoFragments) {
    // Takes the builder as a parameter because it runs twice, on a fresh tape for each edition;
    // `expand_function` adds a whole item to the tape it gets.
    auto parameters = [](TapeBuilder& t) {
        t.ident("x");
        t.punct(':');
        t.open(Delimiter::None);
        t.ident("dyn");
        t.close();
        t.punct(',');
        t.ident("y");
        t.punct(':');
        t.open(Delimiter::Parenthesis);
        t.open(Delimiter::None);
        t.ident("dyn");
        t.close();
        // The trailing comma makes this a tuple of one element, and not a type in parentheses.
        t.punct(',');
        t.close();
        t.punct(',');
        t.ident("z");
        t.punct(':');
        t.ident("Vec");
        t.punct('<');
        t.ident("dyn");
        t.ident("Send");
        t.punct('>');
    };
    TapeBuilder on_2015;
    // The `=` tells the two readings apart: `dyn` as a type's name is copied from the input, while
    // the keyword before `Send` is written anew and shows without it.
    EXPECT_EQ(expand_function(on_2015, parameters, false, ReadOptions{.edition_2015_words = true}),
              "fn =f ( =x : « =dyn » , =y : ( « =dyn » , ) , =z : =Vec < dyn =Send > ) { }");
    TapeBuilder later;
    // Empty because the output holds no `fn` of its own for `describe_signature` to start at.
    EXPECT_EQ(expand_function(later, parameters), "") << "later editions refuse `dyn` as a name";
}

// The bounds joined by `+` lie inside the group, so the whole object type is one generic argument
// and comes back in its group.
TEST(TypeFragments, InsideGenericArgumentsAndBounds) {
    TapeBuilder tape;
    std::string text = expand_function(tape, [](TapeBuilder& t) {
        t.ident("x");
        t.punct(':');
        t.ident("Box");
        t.punct('<');
        t.open(Delimiter::None);
        t.ident("dyn");
        t.ident("Send");
        t.punct('+');
        t.ident("Sync");
        t.close();
        t.punct('>');
    });
    EXPECT_EQ(text, "fn =f ( =x : =Box < « dyn =Send + =Sync » > ) { }");
}

// The group holds `u8, y: u16`, which is more than a type. Reading goes on through it: the first
// parameter ends at the comma inside, the second starts there and ends with the group, and no `«»`
// is left in the output.
TEST(TypeFragments, GroupHoldingMoreThanOneTypeIsLookedThrough) {
    TapeBuilder tape;
    std::string text = expand_function(tape, [](TapeBuilder& t) {
        t.ident("x");
        t.punct(':');
        t.open(Delimiter::None);
        t.ident("u8");
        t.punct(',');
        t.ident("y");
        t.punct(':');
        t.ident("u16");
        t.close();
    });
    EXPECT_EQ(text, "fn =f ( =x : =u8 , =y : =u16 ) { }");
}

TEST(TypeFragments, EmptyGroupBeforeATypeIsSkipped) {
    TapeBuilder tape;
    std::string text = expand_function(tape, [](TapeBuilder& t) {
        t.ident("x");
        t.punct(':');
        t.open(Delimiter::None);
        t.close();
        t.ident("u8");
    });
    EXPECT_EQ(text, "fn =f ( =x : =u8 ) { }");
}

// The input `<T, 'a>` comes back with the lifetime first. The comma after `T` stays with `T`, so
// the one needed after `'a` has no input token to take a span from and gets span 0.
TEST(GenericParameters, InsertedCommaHasTheCallSiteSpan) {
    TapeBuilder tape;
    tape.ident("f_c");
    tape.end_argument();
    tape.ident("fn");
    tape.ident("f");
    tape.punct('<');
    uint32_t type = tape.ident("T");
    uint32_t comma = tape.punct(',');
    // A lifetime is two tokens on the tape: a joint `'` and then its name.
    uint32_t quote = tape.punct('\'', Spacing::Joint);
    uint32_t name = tape.ident("a");
    tape.punct('>');
    tape.open(Delimiter::Parenthesis);
    tape.close();
    tape.open(Delimiter::Brace);
    tape.close();
    TokenBuffer buffer = tape.buffer();
    OutputStream out = corresponds(TokenStream(buffer, 0, tape.argument_len()),
                                   TokenStream(buffer, tape.argument_len(), buffer.size()));
    std::string text = describe_signature(out, buffer, true);
    std::string t = std::to_string(tape.at(type).span);
    std::string c = std::to_string(tape.at(comma).span);
    std::string q = std::to_string(tape.at(quote).span);
    std::string a = std::to_string(tape.at(name).span);
    // The builder counts spans from 1, so `T` has 5, its comma 6, `'` 7 and `a` 8, and the text
    // sought is `'@7 =a@8 ,@0 =T@5 ,@6 >`. It is searched for within the signature, as the spans
    // around it do not matter here.
    EXPECT_NE(text.find("'@" + q + " =a@" + a + " ,@0 =T@" + t + " ,@" + c + " >"), std::string::npos) << text;
}

// Nesting far deeper than the reader descends gives our diagnostic, not a
// crashed stack.
TEST(TypeDepth, VeryDeepTypesFailWithTheNestingMessage) {
    // Each entry nests through another construct: references, generic arguments, parentheses,
    // slices, return types and parameters of function pointers, qualified paths, and `impl Fn`
    // return types. A reader that descends without counting its depth would show up in its own
    // entry.
    const std::string deep[] = {
        std::string(100000, '&') + "u8",
        [] { std::string s; for (int i = 0; i < 100000; ++i) s += "Vec<"; return s + "u8" + std::string(100000, '>'); }(),
        std::string(100000, '(') + "u8" + std::string(100000, ')'),
        std::string(100000, '[') + "u8" + std::string(100000, ']'),
        [] { std::string s; for (int i = 0; i < 100000; ++i) s += "fn()->"; return s + "u8"; }(),
        [] { std::string s; for (int i = 0; i < 100000; ++i) s += "fn("; return s + "u8" + std::string(100000, ')'); }(),
        [] { std::string s(100000, '<'); s += "u8"; for (int i = 0; i < 100000; ++i) s += ">::X"; return s; }(),
        [] { std::string s; for (int i = 0; i < 100000; ++i) s += "impl Fn()->"; return s + "u8"; }(),
    };
    for (const std::string& type : deep) {
        standalone::LexResult lexed = standalone::lex("#[corresponds(x)] fn f(x: " + type + ") {}\n");
        // The lexer must accept the text, so that the error checked below comes from the
        // expansion.
        ASSERT_TRUE(lexed.ok());
        std::vector<standalone::Expansion> expansions = standalone::expand_items(lexed.source);
        ASSERT_EQ(expansions.size(), 1u);
        // One error for the whole item, not one for each level passed on the way out. Stopping
        // here also guards the `errors[0]` below.
        ASSERT_EQ(expansions[0].errors.size(), 1u) << type.substr(0, 20);
        EXPECT_EQ(expansions[0].errors[0].text, "this item is nested too deeply") << type.substr(0, 20);
    }
}

// The counterpart to the test above: a limit set too low would refuse this type. One round gives
// `&Vec<(u8,)>`, so 200 rounds nest 600 constructs: a reference, generic arguments and a tuple
// each time.
TEST(TypeDepth, DeepButBoundedTypesRead) {
    std::string type;
    for (int i = 0; i < 200; ++i) type += "&Vec<(";
    type += "u8";
    for (int i = 0; i < 200; ++i) type += ",)>";
    standalone::LexResult lexed = standalone::lex("#[corresponds(x)] fn f(x: " + type + ") {}\n");
    ASSERT_TRUE(lexed.ok());
    std::vector<standalone::Expansion> expansions = standalone::expand_items(lexed.source);
    ASSERT_EQ(expansions.size(), 1u);
    // `errors[0]` is evaluated only when the check fails, as the macro does not run the streamed
    // part otherwise.
    EXPECT_TRUE(expansions[0].ok()) << expansions[0].errors[0].text;
}

// Where a path of each style ends: expressions take generic arguments only
// after `::`, types also without it and in parentheses.
TEST(Paths, EachStyleEndsWhereItsGrammarDoes) {
    DiagnosticScope diagnostics;
    struct Case {
        const char* source;
        PathStyle style;
        const char* rest;  // the first token left, or "" for none
    };
    // Some ends fall inside an operator. In `a<=b` the `<` does not open arguments, so the path is
    // `a` and `<` is left. In `Vec<u8>= x` the `>` closes the arguments and `=` is left. In
    // `Fn(u8) -> u8 + Send` the return type belongs to the path, but the `+` does not.
    const Case cases[] = {
        {"Vec::<u8>::new", PathStyle::Expression, ""},
        {"a < b", PathStyle::Expression, "<"},
        {"f(x)", PathStyle::Expression, "("},
        {"<T as Tr<u8>>::f::<u8> + 1", PathStyle::Expression, "+"},
        {"<[u8]>::len", PathStyle::Expression, ""},
        {"::a::b::<'a, 1, {N}, Item = u8>::c", PathStyle::Expression, ""},
        {"Fn(u8) -> u8 + Send", PathStyle::Type, "+"},
        {"a::b<c>::d<e> x", PathStyle::Type, "x"},
        {"a<=b", PathStyle::Type, "<"},
        {"Vec<u8>= x", PathStyle::Type, "="},
        {"Fn::(u8)::Output", PathStyle::Type, ""},
        {"Self::Item", PathStyle::Type, ""},
    };
    for (const Case& c : cases) {
        standalone::LexResult lexed = standalone::lex(c.source);
        ASSERT_TRUE(lexed.ok()) << c.source;
        TokenBuffer buffer = lexed.source.buffer();
        Reader reader(buffer.span_count());
        Cursor cursor = Cursor::over(TokenStream(buffer, 0, buffer.size()));
        Failure failure = read_path(reader, cursor, c.style);
        // Tokens left after the path are no failure; the case checks them through `rest`.
        ASSERT_FALSE(failure) << c.source << ": " << view(failure->messages()[0].text);
        std::string rest;
        if (Opt<TokenTree> next = cursor.peek()) {
            // One character stands for the whole operator, so `<=` shows as `<`. A literal would
            // leave `rest` empty, just as the end of the input does, so a case should not stop at
            // one.
            if (next->is_punct()) rest.push_back(static_cast<char>(next->as_punct().as_char()));
            if (next->is_group()) rest = "(";
            if (next->is_ident()) rest = view(next->as_ident().text());
        }
        EXPECT_EQ(rest, c.rest) << c.source;
    }
}

// `try!(…)` in edition-2015 code: a macro path although `try` is a
// reserved word; nowhere else.
TEST(Paths, TryAsTheOneSegmentOfAMacroPath) {
    DiagnosticScope diagnostics;
    struct Case {
        std::vector<std::string> words;  // "!" and "()" stand for their tokens
        PathStyle style;
        bool accepted;
    };
    const Case cases[] = {
        {{"try", "!", "()"}, PathStyle::Expression, true},
        {{"try", "()"}, PathStyle::Expression, false},
        {{"a", "::", "try", "!", "()"}, PathStyle::Expression, false},
        {{"try", "!", "()"}, PathStyle::Type, false},
    };
    for (const Case& c : cases) {
        TapeBuilder tape;
        tape.end_argument();
        for (const std::string& word : c.words) {
            if (word == "!") {
                tape.punct('!');
            } else if (word == "::") {
                tape.punct(':', Spacing::Joint);
                tape.punct(':');
            } else if (word == "()") {
                tape.open(Delimiter::Parenthesis);
                tape.ident("x");
                tape.close();
            } else {
                tape.ident(word);
            }
        }
        TokenBuffer buffer = tape.buffer();
        Reader reader(buffer.span_count());
        Cursor cursor = Cursor::over(TokenStream(buffer, 0, buffer.size()));
        // True for the path that begins with `a` and for the two cases of three words, `try ! ()`.
        // Those include the one in type style, which `read_path` then refuses: this check is not
        // told the style. `try` without the `!` gives false.
        EXPECT_EQ(can_begin_path(cursor), c.words[0] == "a" || c.words.size() == 3);
        Failure failure = read_path(reader, cursor, c.style);
        // Runs only after the path was read, so `failure` keeps the first error of the two steps.
        if (!failure) failure = read_macro_arguments(reader, cursor);
        EXPECT_EQ(!failure, c.accepted) << c.words.size();
        if (failure) {
            EXPECT_EQ(failure->messages()[0].text, messages::found_keyword("try"));
        } else {
            EXPECT_TRUE(cursor.at_end());
            // The accepted `try` is copied from the input like an ordinary name, not written anew
            // as a keyword would be.
            EXPECT_EQ(reader.tape.instructions()[0].op, CR_OP_COPY);
        }
    }
}

}  // namespace
}  // namespace corresponds
