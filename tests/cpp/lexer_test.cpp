// The stand-alone lexer. The expected tokens, spans and messages are what
// rustc 1.95 (edition 2021) gives a procedural macro, or reports, for the
// same text.
#include "standalone/lexer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corresponds::standalone {
namespace {

// One line per token stream: identifiers as their text form (a raw one as
// `raw:r#x`), punctuation as its character with `j` when joint, literals in
// backquotes, groups as their delimiters around their contents.
std::string render(const LexedSource& source, uint32_t begin, uint32_t end) {
    // Walks the flat token array one sibling at a time: a group's record stands before its
    // contents, so those are rendered by the recursive call and then jumped over. For `f(a)` the
    // records are `f`, the group and `a`; the loop visits 0 and 1, the inner call takes 2..3, and
    // the walk goes on at 3. It recurses once per nesting level, which is why the deep nesting
    // test reads the records directly.
    std::string out;
    // No increment here, since the step depends on the token just handled.
    for (uint32_t index = begin; index < end;) {
        const cr_token& token = source.tokens[index];
        // The text comes from what the lexer stored, not from the input of the case, so NFC
        // identifiers and CR LF turned into LF show up in the result.
        const std::string_view text(source.text.data() + token.text_offset, token.text_len);
        if (!out.empty()) out += ' ';
        switch (token.kind) {
            // The stored text of a raw identifier already contains its `r#`, hence `raw:r#type`.
            case CR_IDENT: out += token.raw ? "raw:" + std::string(text) : std::string(text); break;
            case CR_PUNCT:
                out += static_cast<char>(token.ch);
                // The mark is glued to the character, with no space, so `+=` gives `+j =` and
                // cannot be mistaken for an identifier `j`, which would be set off by a space.
                if (token.spacing == CR_JOINT) out += 'j';
                break;
            case CR_LITERAL: out += '`' + std::string(text) + '`'; break;
            case CR_GROUP: {
                const char* pair = token.delimiter == CR_PARENTHESIS ? "()"
                                   : token.delimiter == CR_BRACKET   ? "[]"
                                                                     : "{}";
                // The contents run from the record after the group's own up to, but not including,
                // `token.end`.
                const std::string inner = render(source, index + 1, token.end);
                // Padding is added only around contents, so an empty group reads `()` and a filled
                // one `( a )`; the expected strings have to follow this exactly.
                out += pair[0] + (inner.empty() ? "" : " " + inner + " ") + pair[1];
                break;
            }
        }
        // A leaf's end is its own index plus one, and a group's is one past its last inner record.
        // An end that did not exceed the index would keep this loop from finishing; `well_formed`
        // below tests for that.
        index = token.end;
    }
    return out;
}

std::string lexed(std::string_view text) {
    // No edition is passed, so these tables also pin the default: `foo"x"` is refused as a
    // reserved prefix, as from 2021 on, while `#"x"` is still accepted, as before 2024.
    const LexResult result = lex(text);
    // Success and failure both become one string, so a single table can mix token cases with error
    // cases. The position is left out; tests that care about it read the span themselves.
    if (!result.ok()) return "error: " + result.error->message;
    return render(result.source, 0, static_cast<uint32_t>(result.source.tokens.size()));
}

std::string describe(const SourceSpan& span) {
    // Writes byte offsets first, then line:column pairs, all with an exclusive end: the `=` in
    // `a+=b` is `2..3 1:3-1:4`. Offsets count from 0, lines and columns from 1.
    return std::to_string(span.begin) + ".." + std::to_string(span.end) + " " +
           std::to_string(span.line) + ":" + std::to_string(span.column) + "-" +
           std::to_string(span.end_line) + ":" + std::to_string(span.end_column);
}

struct TokenCase {
    // Converted to a string_view by its terminating NUL, so a case cannot contain a NUL byte.
    const char* source;
    // What `lexed` returns: the rendering described above, or `error: ` and the message.
    const char* tokens;
};

void expect_tokens(const TokenCase* begin, const TokenCase* end) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // source tells which row it was.
    for (const TokenCase* item = begin; item != end; ++item) {
        EXPECT_EQ(lexed(item->source), item->tokens) << "source: " << item->source;
    }
}

TEST(Lexer, IdentifiersAndRawIdentifiers) {
    const TokenCase cases[] = {
        {"a _ _x x1 self", "a _ _x x1 self"},
        {"r#type r#a", "raw:r#type raw:r#a"},
        {"r#let#foo", "raw:r#let # foo"},  // no reserved prefix after a raw identifier
        {"é 中文 x\u0301", "é 中文 x\u0301"},
        {"a\u200Db", "a\u200Db"},  // a zero-width joiner continues one
    };
    expect_tokens(std::begin(cases), std::end(cases));
}

// Identifiers are read by XID_Start and XID_Continue and handed over in NFC.
TEST(Lexer, IdentifiersByXidInNfc) {
    const TokenCase cases[] = {
        {"a\u00B7 \u2118 \u212E x\u30FB a\u200Cb", "a\u00B7 \u2118 \u212E x\u30FB a\u200Cb"},
        {"cafe\u0301 caf\u00E9", "caf\u00E9 caf\u00E9"},
        {"\u1100\u1161 \u1100\u1161\u11A8 \uAC00\u11A8 \u1100\u11A8 \u1100\u1161\u0301",
         "\uAC00 \uAC01 \uAC01 \u1100\u11A8 \uAC00\u0301"},  // Hangul jamo
        {"x\u0958 x\u0344 x\u0F73", "x\u0915\u093C \u1E8D\u0301 x\u0F71\u0F72"},  // excluded
        {"\u212B \u2126 A\u030A\u0301", "\u00C5 \u03A9 \u01FA"},
        {"s\u0307\u0323 q\u0307\u0323 e\u0301\u0327 x\u0300\u0315\u0300 a\u0301\u0301",
         "\u1E69 q\u0323\u0307 \u0229\u0301 x\u0300\u0300\u0315 \u00E1\u0301"},  // ordering
        {"x\U00016D67\U00016D67", "x\U00016D68"},  // a composition of Unicode 16
        {"r#cafe\u0301 'cafe\u0301 'r#a\u212B", "raw:r#caf\u00E9 'j caf\u00E9 'j raw:r#a\u00C5"},
        {"r#a\U0001F980", "error: Ferris cannot be used as an identifier"},
    };
    expect_tokens(std::begin(cases), std::end(cases));
}

TEST(Lexer, PunctuationIsJointOnlyBeforePunctuation) {
    // Only the character directly after decides: `+` in `+=` is joint, while the same `+` before a
    // space, a comment, a delimiter, a digit or a lifetime is alone. The last row is the subtle
    // one: the doc comment turns into a `#` token, yet the `+` looks at the source, where a
    // comment follows, and stays alone.
    const TokenCase cases[] = {
        {"a+=b", "a +j = b"},
        {"..= :: -> #!", ".j .j = :j : -j > #j !"},
        {"&&-", "&j &j -"},
        {"+ +", "+ +"},
        {"+/**/+ +//x\n+", "+ + + +"},  // comments separate like whitespace
        {"- -;", "- -j ;"},
        {"$ ~ @ ? ^ | % ,", "$ ~ @ ? ^ | % ,"},
        {"@=", "@j ="},
        {"(+)+", "( + ) +"},  // delimiters are no punctuation
        {"#[x]", "# [ x ]"},
        {"-1", "- `1`"},                         // nor are literals
        {"&'a", "& 'j a"},                       // nor is a lifetime's quote
        {"+/// d\n", "+ # [ doc = `\" d\"` ]"},  // nor a doc comment
    };
    expect_tokens(std::begin(cases), std::end(cases));
}

TEST(Lexer, Numbers) {
    // A dot joins the number only if no second dot and no identifier follows: `1.` is one literal,
    // but `1..2` and `1.foo()` leave `1` an integer. Because of this `1.e5` is `1`, `.`, `e5` and
    // not a float. In `0x1e5` and `0x1f32` the letters are hex digits, neither exponent nor
    // suffix. The lexer knows nothing of field access, so `x.0.1` yields the float `0.1`.
    const TokenCase cases[] = {
        {"0 12_3 123i128 1_ 1u8", "`0` `12_3` `123i128` `1_` `1u8`"},
        {"0x1F_u8 0o7_7u8 0b1_0 0x1e5 0x1f32 0b1f32",
         "`0x1F_u8` `0o7_7u8` `0b1_0` `0x1e5` `0x1f32` `0b1f32`"},
        {"1.0 1.5f32 1e10 1E+5f64 1e_5 2.5e-3 1.0_f32",
         "`1.0` `1.5f32` `1e10` `1E+5f64` `1e_5` `2.5e-3` `1.0_f32`"},
        {"1. 0.", "`1.` `0.`"},
        {"1..2", "`1` .j . `2`"},
        {"1..=2", "`1` .j .j = `2`"},
        {"1.foo()", "`1` . foo ()"},
        {"1._x 1.e5", "`1` . _x `1` . e5"},
        {"1.0.0", "`1.0` . `0`"},
        {"x.0.1 x.1e2", "x . `0.1` x . `1e2`"},
    };
    expect_tokens(std::begin(cases), std::end(cases));
}

TEST(Lexer, CharactersAndStrings) {
    // Raw C++ strings carry backslashes to the lexer as written; the ordinary ones are used where
    // a real newline or CR is needed. Escapes are checked but not decoded in the stored text, and
    // a suffix such as `suf` belongs to the literal's text instead of forming a token of its own.
    const TokenCase cases[] = {
        {R"('a' '\n' '\'' '"' '\u{1F600}' '\x7f')",
         R"(`'a'` `'\n'` `'\''` `'"'` `'\u{1F600}'` `'\x7f'`)"},
        {"'é' '\u0301'", "`'é'` `'\u0301'`"},
        {R"(b'x' b'\\' b'\'' b'\xff')", R"(`b'x'` `b'\\'` `b'\''` `b'\xff'`)"},
        {R"("s\"q" "\\" "" "x"suf)", R"(`"s\"q"` `"\\"` `""` `"x"suf`)"},
        {R"(r"\" r#"a"b"# br##"x"#"## r#"a"#suf)",
         R"(`r"\"` `r#"a"b"#` `br##"x"#"##` `r#"a"#suf`)"},
        {R"(b"e\x80" c"d\u{e9}" cr"c" cr#"q"#)", R"(`b"e\x80"` `c"d\u{e9}"` `cr"c"` `cr#"q"#`)"},
        {"\"a\\\n  b\" \"two\nlines\"", "`\"a\\\n  b\"` `\"two\nlines\"`"},
        {"'a'b b'x'y", "`'a'b` `b'x'y`"},
        {"#\"x\"", "# `\"x\"`"},  // edition 2021 has no guarded strings
        {"\"a\r\nb\" r\"c\r\nd\"", "`\"a\nb\"` `r\"c\nd\"`"},  // CR LF is read as LF
    };
    expect_tokens(std::begin(cases), std::end(cases));
}

TEST(Lexer, Lifetimes) {
    // A lifetime is two records, a joint quote and an identifier. `'a' 'a` shows what tells it
    // from a character literal: the closing quote after the single character.
    const TokenCase cases[] = {
        {"'a 'static '_ 'fn", "'j a 'j static 'j _ 'j fn"},
        {"'r#fn 'r#a", "'j raw:r#fn 'j raw:r#a"},
        {"'a' 'a", "`'a'` 'j a"},
        {"'a,", "'j a ,"},
        {"'é", "'j é"},
    };
    expect_tokens(std::begin(cases), std::end(cases));
}

// Reserved syntax by edition, as rustc 1.95 lexes the same text with
// `--edition`: reserved prefixes from 2021, guarded strings from 2024.
TEST(Lexer, EditionsReserveSyntax) {
    struct EditionCase {
        Edition edition;
        const char* source;
        // Unlike in `TokenCase`, an error here includes its position, because the editions are
        // also compared on how much text they reject.
        const char* result;  // tokens, or "error: MESSAGE at SPAN"
    };
    // The same text is tried under several editions. `c"x"` is an identifier and a string in 2015
    // but one literal in 2021; `'r#a` is four tokens in 2018 and a raw lifetime in 2021. The error
    // span of a guarded string takes in the closing hashes and the suffix: `##"x"##s` has 8
    // characters, so it ends at column 9. For `###` only the first two hashes are reported,
    // 1:1-1:3.
    const EditionCase cases[] = {
        {Edition::Rust2015, "impl#x k\"abc\" k'a' 'a#", "impl # x k `\"abc\"` k `'a'` 'j a #"},
        {Edition::Rust2018, "impl#generics", "impl # generics"},
        {Edition::Rust2015, "c\"x\" cr\"x\" cr#\"x\"# c'x'", "c `\"x\"` cr `\"x\"` cr # `\"x\"` # c `'x'`"},
        {Edition::Rust2018, "'r#a r#a b\"x\" br#\"x\"#", "'j r # a raw:r#a `b\"x\"` `br#\"x\"#`"},
        {Edition::Rust2015, "###", "#j #j #"},
        {Edition::Rust2021, "impl#x", "error: prefix `impl` is unknown at 1:1-1:5"},
        {Edition::Rust2021, "k\"abc\"", "error: prefix `k` is unknown at 1:1-1:2"},
        {Edition::Rust2021, "'a#", "error: prefix `'a` is unknown at 1:1-1:3"},
        {Edition::Rust2021, "c\"x\" 'r#a", "`c\"x\"` 'j raw:r#a"},
        {Edition::Rust2021, "#\"x\"# ##x", "# `\"x\"` # #j # x"},
        {Edition::Rust2024, "#\"x\"#", "error: invalid string literal at 1:1-1:6"},
        {Edition::Rust2024, "a #\"x\"", "error: invalid string literal at 1:3-1:7"},
        {Edition::Rust2024, "##\"x\"##s", "error: invalid string literal at 1:1-1:9"},
        {Edition::Rust2024, "##x", "error: reserved multi-hash token is forbidden at 1:1-1:3"},
        {Edition::Rust2024, "###", "error: reserved multi-hash token is forbidden at 1:1-1:3"},
        {Edition::Rust2024, "#\"x", "error: unterminated double quote string at 1:2-1:4"},
        {Edition::Rust2024, "# \"x\"# #r\"x\" #'a' r#\"x\"#", "# `\"x\"` # # `r\"x\"` # `'a'` `r#\"x\"#`"},
        {Edition::Rust2024, "impl#x", "error: prefix `impl` is unknown at 1:1-1:5"},
    };
    for (const EditionCase& item : cases) {
        const LexResult result = lex(item.source, item.edition);
        std::string actual;
        if (result.ok()) {
            actual = render(result.source, 0, static_cast<uint32_t>(result.source.tokens.size()));
        } else {
            // The error is present whenever `ok()` is false, so it can be dereferenced in this
            // branch.
            const SourceSpan& at = result.error->span;
            actual = "error: " + result.error->message + " at " + std::to_string(at.line) + ":" +
                     std::to_string(at.column) + "-" + std::to_string(at.end_line) + ":" +
                     std::to_string(at.end_column);
        }
        EXPECT_EQ(actual, item.result) << "source: " << item.source;
    }
    // An accepted year maps to its enumerator; a year that is not an edition gives an empty
    // optional, not a nearby edition.
    EXPECT_EQ(parse_edition("2018"), Edition::Rust2018);
    EXPECT_EQ(parse_edition("2020"), std::nullopt);
}

TEST(Lexer, DocCommentsBecomeAttributes) {
    const TokenCase cases[] = {
        {"/// doc \"q\" \\ 'x'", R"(# [ doc = `" doc \"q\" \\ \'x\'"` ])"},
        {"//! inner", "# ! [ doc = `\" inner\"` ]"},
        {"/** block */", "# [ doc = `\" block \"` ]"},
        {"/*! ib */", "# ! [ doc = `\" ib \"` ]"},
        {"///\n//!\n/*!*/", "# [ doc = `\"\"` ] # ! [ doc = `\"\"` ] # ! [ doc = `\"\"` ]"},
        {"/** a /* b */ c */", "# [ doc = `\" a /* b */ c \"` ]"},
        {"/** a\n * b\t*/", R"(# [ doc = `" a\n * b\t"` ])"},
        {"/// e\u0301 é\x01 \uFEFF", R"(# [ doc = `" e\u{301} é\u{1} \u{feff}"` ])"},
        {"/// a\r\nx", "# [ doc = `\" a\"` ] x"},
        {"//// plain\n/***/ /**/ /* /** x */ */ // x", ""},
    };
    expect_tokens(std::begin(cases), std::end(cases));
}

TEST(Lexer, CommentsAndWhitespaceAreSkipped) {
    const TokenCase cases[] = {
        {"a /* x /* y */ z */ b // c\n d", "a b d"},
        {"a\t\x0B\x0C\r\n\u0085\u200E\u200F\u2028\u2029b", "a b"},
        {"//", ""},
        {"", ""},
    };
    expect_tokens(std::begin(cases), std::end(cases));
}

TEST(Lexer, ByteOrderMarkAndShebang) {
    const TokenCase cases[] = {
        {"\uFEFFfn", "fn"},
        {"#!/usr/bin/env run\nfn", "fn"},
        {"\uFEFF#!/bin/x\nfn", "fn"},
        {"#![allow(x)]", "#j ! [ allow ( x ) ]"},  // an inner attribute
        {"#! /* c */ // d\n [x]", "#j ! [ x ]"},
        {"#! /*! d */ [x]\nfn", "fn"},  // a doc comment does not count as space
        {"#!/* open", ""},
        {"a\n#!b", "a #j ! b"},  // only on the first line
    };
    expect_tokens(std::begin(cases), std::end(cases));
}

TEST(Lexer, DelimitedGroups) {
    // Nesting and emptiness are both visible in the rendering: in `(((())))` only the innermost
    // pair is written without inner spaces.
    const TokenCase cases[] = {
        {"f(a, [b]) {c}", "f ( a , [ b ] ) { c }"},
        {"(((())))", "( ( ( () ) ) )"},
        {"([{}])()", "( [ {} ] ) ()"},
    };
    expect_tokens(std::begin(cases), std::end(cases));
}

struct SpanCase {
    const char* source;
    // Index into the flat records, counting groups and their contents: in `x (a\n b)` number 1 is
    // the whole parenthesis.
    uint32_t token;
    const char* span;  // own span, a group's whole span
};

TEST(Lexer, SpansCountLinesAndCharacters) {
    // Offsets are bytes and columns are characters, so the two drift apart: in `é x` the `x` is at
    // byte 3 but column 3 counted from 1. The multi-line string takes 7 bytes up to and including
    // the newline and 5 after it, hence 0..12, ending at 2:6. In the block comment, token 3 is the
    // generated `=`, which has no text of its own and so carries the comment's full 0..13.
    const SpanCase cases[] = {
        {"a+=b", 2, "2..3 1:3-1:4"},
        {"é x", 1, "3..4 1:3-1:4"},    // columns count characters
        {"x\t'_", 1, "2..4 1:3-1:5"},  // a tab is one column; the quote...
        {"x\t'_", 2, "2..4 1:3-1:5"},  // ...and the name have the lifetime's span
        {"\"multi\nline\" 中", 0, "0..12 1:1-2:6"},
        {"\"multi\nline\" 中", 1, "13..16 2:7-2:8"},
        {"/** a\n * b */", 3, "0..13 1:1-2:8"},  // every token of a doc comment...
        {"//! x", 1, "0..5 1:1-1:6"},            // ...has the comment's span
        {"\uFEFFfn", 0, "3..5 1:1-1:3"},         // the mark takes no column
        {"a\r\nb", 1, "3..4 2:1-2:2"},           // offsets in the text as given
        {"x (a\n b)", 1, "2..8 1:3-2:4"},
    };
    for (const SpanCase& item : cases) {
        const LexResult result = lex(item.source);
        // These two must be ASSERTs, since the lines after them index into the token array.
        ASSERT_TRUE(result.ok()) << item.source;
        ASSERT_LT(item.token, result.source.tokens.size()) << item.source;
        const cr_token& token = result.source.tokens[item.token];
        // `token.span` is an index into the span table, not a position.
        EXPECT_EQ(describe(result.source.spans[token.span]), item.span)
            << "source: " << item.source << " token " << item.token;
    }
}

TEST(Lexer, GroupRecords) {
    const LexResult result = lex("f(a, [b]) c");
    ASSERT_TRUE(result.ok());
    const LexedSource& source = result.source;
    // The records are `f`, `(`, `a`, `,`, `[`, `b` and `c`, at 0 to 6. Closing delimiters get no
    // record; they show only in a group's end and its `span_close`.
    ASSERT_EQ(source.tokens.size(), 7u);
    const cr_token& parens = source.tokens[1];
    const cr_token& brackets = source.tokens[4];
    EXPECT_EQ(parens.kind, CR_GROUP);
    EXPECT_EQ(parens.delimiter, CR_PARENTHESIS);
    EXPECT_EQ(parens.end, 6u);
    EXPECT_EQ(brackets.delimiter, CR_BRACKET);
    EXPECT_EQ(brackets.end, 6u);  // both end where `c` begins
    // A leaf ends right after itself.
    EXPECT_EQ(source.tokens[0].end, 1u);
    EXPECT_EQ(describe(source.spans[parens.span]), "1..9 1:2-1:10");
    EXPECT_EQ(describe(source.spans[parens.span_open]), "1..2 1:2-1:3");
    EXPECT_EQ(describe(source.spans[parens.span_close]), "8..9 1:9-1:10");
    EXPECT_EQ(describe(source.spans[brackets.span_open]), "5..6 1:6-1:7");

    // Record 0 is the `#`, record 1 the bracket group made for the attribute. No brackets stand in
    // the source, so the opening and closing spans fall back to the span of the whole comment.
    const LexResult comment = lex("/// x");
    const cr_token& doc = comment.source.tokens[1];
    EXPECT_EQ(doc.span_open, doc.span);
    EXPECT_EQ(doc.span_close, doc.span);
}

TEST(Lexer, BufferViewsTheTokens) {
    const LexResult result = lex("r#fn(x) 'a");
    ASSERT_TRUE(result.ok());
    const TokenBuffer buffer = result.source.buffer();
    EXPECT_EQ(buffer.size(), result.source.tokens.size());
    EXPECT_EQ(buffer.span_count(), result.source.spans.size());
    EXPECT_EQ(result.source.spans[0], SourceSpan{});  // left for the call site

    // The records are `r#fn`, the group, `x`, the quote and `a`, at 0 to 4. The test moves between
    // siblings with `next_index` and goes into the group by its stream.
    const TokenTree first(buffer, 0);
    ASSERT_TRUE(first.is_ident());
    EXPECT_EQ(first.as_ident().text(), "r#fn");
    EXPECT_TRUE(first.as_ident().is_raw());
    const TokenTree group(buffer, first.next_index());
    ASSERT_TRUE(group.is_group(Delimiter::Parenthesis));
    EXPECT_TRUE(TokenTree(buffer, group.as_group().stream().begin_index()).is_ident("x"));
    // Stepping on from the group at 1 leads to 3, past `x`, by the same end index that `render`
    // relies on.
    const TokenTree quote(buffer, group.next_index());
    ASSERT_TRUE(quote.is_punct('\''));
    EXPECT_EQ(quote.as_punct().spacing(), Spacing::Joint);
}

TEST(Lexer, AppendKeepsIndexesAbsolute) {
    LexedSource source;
    // The function returns an optional error, so a false value means success.
    ASSERT_FALSE(lex_append(source, "printf"));
    ASSERT_FALSE(lex_append(source, "fn f() {}"));
    EXPECT_EQ(render(source, 0, 1), "printf");
    EXPECT_EQ(render(source, 1, static_cast<uint32_t>(source.tokens.size())), "fn f () {}");
    // The records are `printf`, `fn`, `f`, `()` and `{}`. The empty parenthesis at 3 ends at 4,
    // counted from the start of the shared array; counted from its own text it would be 3.
    EXPECT_EQ(source.tokens[3].end, 4u);
    EXPECT_EQ(describe(source.spans[source.tokens[1].span]), "0..2 1:1-1:3");  // from its own text

    // A full copy, taken so that the state after a failed append can be compared with the state
    // before it.
    const LexedSource before = source;
    // The failure comes late, after `g` and an opening parenthesis have already been read, so it
    // checks that nothing of a half-lexed text stays behind in tokens, spans or text.
    const std::optional<LexError> error = lex_append(source, "g(\"x");
    ASSERT_TRUE(error);
    EXPECT_EQ(source.tokens.size(), before.tokens.size());
    EXPECT_EQ(source.spans.size(), before.spans.size());
    EXPECT_EQ(source.text, before.text);
}

struct ErrorCase {
    const char* source;
    const char* message;
    const char* at;  // line:column-line:column
};

TEST(Lexer, ErrorsCarryMessageAndPosition) {
    const ErrorCase cases[] = {
        // unterminated
        {"x \"abc", "unterminated double quote string", "1:3-1:7"},
        {"b\"x", "unterminated double quote byte string", "1:2-1:4"},
        {"c\"x", "unterminated C string", "1:2-1:4"},
        {"r#\"x\"", "unterminated raw string", "1:1-1:6"},
        {"'\\n", "unterminated character literal", "1:1-1:4"},
        {"b'a", "unterminated byte constant", "1:2-1:4"},
        {"a /* x /* y */", "unterminated block comment", "1:3-1:15"},
        {"/** x", "unterminated block doc-comment", "1:1-1:6"},
        // delimiters
        {"a)", "unexpected closing delimiter: `)`", "1:2-1:3"},
        {"(]", "mismatched closing delimiter: `]`", "1:2-1:3"},
        {"(a [b", "unclosed delimiter: `[`", "1:4-1:5"},
        // characters and prefixes
        {"a `", "unknown start of token: `", "1:3-1:4"},
        {"\u00A0", "unknown start of token: \\u{a0}", "1:1-1:2"},
        {"\u200B", "unknown start of token: \\u{200b}", "1:1-1:2"},
        {"\x01", "unknown start of token: \\u{1}", "1:1-1:2"},
        {"a\u20AC", "unknown start of token: \\u{20ac}", "1:2-1:3"},  // not XID_Continue
        {"x\U0001D15E", "unknown start of token: \\u{1d15e}", "1:2-1:3"},
        {"\u00B7a", "unknown start of token: \\u{b7}", "1:1-1:2"},  // XID_Continue only
        {"\u037A", "unknown start of token: \\u{37a}", "1:1-1:2"},  // ID_Start, not XID_Start
        {"\u309B", "unknown start of token: \\u{309b}", "1:1-1:2"},
        {"\u2796", "unknown start of token: \\u{2796}", "1:1-1:2"},  // an emoji like `-`
        {"\u2796a", "identifiers cannot contain emoji: `\u2796a`", "1:1-1:3"},
        {"cafe\u0301\u00A9", "identifiers cannot contain emoji: `caf\u00E9\u00A9`", "1:1-1:7"},
        {"a\U0001F980\u200Db", "identifiers cannot contain emoji: `a\U0001F980\u200Db`", "1:1-1:5"},
        {"\U0001F980", "Ferris cannot be used as an identifier", "1:1-1:2"},
        {"a\u00A9 \u20AC", "unknown start of token: \\u{20ac}", "1:4-1:5"},  // reported first
        {"r#\u20AC", "found invalid character; only `#` is allowed in raw string delimitation",
         "1:1-1:4"},
        {"a \xFF", "stream did not contain valid UTF-8", "1:3-1:4"},
        {"\xEF\xBB\xBF" "a\xFF", "stream did not contain valid UTF-8", "1:2-1:3"},  // the mark takes no column
        {"a\n\t\xE2\x82" "x", "stream did not contain valid UTF-8", "2:2-2:3"},   // the sequence one character
        {"foo\"x\"", "prefix `foo` is unknown", "1:1-1:4"},
        {"'a#", "prefix `'a` is unknown", "1:1-1:3"},
        {"r#crate", "`crate` cannot be a raw identifier", "1:1-1:8"},
        {"'r#_", "`_` cannot be a raw lifetime", "1:1-1:5"},
        {"'r#a'", "character literal may only contain one codepoint", "1:1-1:6"},
        {"'1", "lifetimes cannot start with a number", "1:1-1:3"},
        {"r##x", "found invalid character; only `#` is allowed in raw string delimitation",
         "1:1-1:5"},
        // numbers
        {"0b12", "invalid digit for a base 2 literal", "1:4-1:5"},
        {"0o8", "invalid digit for a base 8 literal", "1:3-1:4"},
        {"0x", "no valid digits found for number", "1:1-1:3"},
        {"0b_", "no valid digits found for number", "1:1-1:4"},
        {"1e", "expected at least one digit in exponent", "1:1-1:3"},
        {"2.0e+", "expected at least one digit in exponent", "1:1-1:6"},
        {"0x1.5", "hexadecimal float literal is not supported", "1:1-1:6"},
        {"0b1.5", "binary float literal is not supported", "1:1-1:6"},
        // literal contents
        {"'ab'", "character literal may only contain one codepoint", "1:1-1:5"},
        {"''", "empty character literal", "1:1-1:3"},
        {"'\t'", "character constant must be escaped: `\\t`", "1:2-1:3"},
        {"\"\\q\"", "unknown character escape: `q`", "1:3-1:4"},
        {"'\\x80'", "out of range hex escape", "1:2-1:6"},
        {"\"\\x4\"", "numeric character escape is too short", "1:2-1:5"},
        {"\"\\xg1\"", "invalid character in numeric character escape: `g`", "1:4-1:5"},
        {"b\"\\u{41}\"", "unicode escape in byte string", "1:3-1:5"},
        {"\"\\u{110000}\"", "invalid unicode character escape", "1:2-1:12"},
        {"\"\\u{D800}\"", "invalid unicode character escape", "1:2-1:10"},
        {"\"\\u{1234567}\"", "overlong unicode escape", "1:2-1:11"},
        {"\"\\u{_1}\"", "invalid start of unicode escape: `_`", "1:5-1:6"},
        {"\"\\u{1x}\"", "invalid character in unicode escape: `x`", "1:6-1:7"},
        {"'\\u{}'", "empty unicode escape", "1:2-1:6"},
        {"\"\\u41\"", "incorrect unicode escape sequence", "1:2-1:4"},
        {"c\"a\\0\"", "null characters in C string literals are not supported", "1:4-1:6"},
        {"c\"\\x00\"", "null characters in C string literals are not supported", "1:3-1:7"},
        {"b'é'", "non-ASCII character in byte literal", "1:3-1:4"},
        {"br\"é\"", "non-ASCII character in raw byte string literal", "1:4-1:5"},
        {"\"a\"_", "underscore literal suffix is not allowed", "1:4-1:5"},
        {"\"a\rb\"", "bare CR not allowed in string, use `\\r` instead", "1:3-1:4"},
        {"r\"a\rb\"", "bare CR not allowed in raw string", "1:4-1:5"},
        {"/// a\rb", "bare CR not allowed in doc-comment", "1:6-1:7"},
    };
    for (const ErrorCase& item : cases) {
        const LexResult result = lex(item.source);
        // An ASSERT, as the error is dereferenced next; a case that lexes without error ends the
        // test here.
        ASSERT_FALSE(result.ok()) << "source: " << item.source;
        EXPECT_EQ(result.error->message, item.message) << "source: " << item.source;
        const SourceSpan& at = result.error->span;
        EXPECT_EQ(std::to_string(at.line) + ":" + std::to_string(at.column) + "-" +
                      std::to_string(at.end_line) + ":" + std::to_string(at.end_column),
                  item.at)
            << "source: " << item.source;
        // A failed lex hands out no partial result, even if valid tokens came before the error, as
        // in `a)`.
        EXPECT_TRUE(result.source.tokens.empty()) << "source: " << item.source;
    }
}

TEST(Lexer, RawStringHashLimit) {
    // The limit is inclusive: 255 hashes on each side still lex, and the second check adds one to
    // each side, making 256.
    const std::string hashes(255, '#');
    EXPECT_EQ(lexed("r" + hashes + "\"x\"" + hashes), "`r" + hashes + "\"x\"" + hashes + "`");
    EXPECT_EQ(lexed("r#" + hashes + "\"x\"#" + hashes),
              "error: too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols");
}

TEST(Lexer, DeepNestingNeedsNoRecursion) {
    // Deep enough that a lexer using one call frame per open delimiter would be likely to exhaust
    // the stack. The result is checked by single records, since `render` would itself recurse this
    // far.
    constexpr size_t kDepth = 200000;
    const LexResult nested = lex(std::string(kDepth, '(') + std::string(kDepth, ')'));
    ASSERT_TRUE(nested.ok());
    // Only opening delimiters produce a record, so twice `kDepth` characters give `kDepth` tokens.
    ASSERT_EQ(nested.source.tokens.size(), kDepth);
    // Nothing follows any of the groups, so the outermost and the innermost both end at the end of
    // the array. For the innermost, at `kDepth - 1`, that also means it is empty.
    EXPECT_EQ(nested.source.tokens[0].end, kDepth);
    EXPECT_EQ(nested.source.tokens[kDepth - 1].end, kDepth);

    const LexResult unclosed = lex(std::string(kDepth, '{'));
    ASSERT_FALSE(unclosed.ok());
    // Columns start at 1, so the last of the `kDepth` braces is in column `kDepth`.
    EXPECT_EQ(unclosed.error->span.column, kDepth);  // the innermost
}

// Whether the records form a well-nested tape whose span indexes exist.
bool well_formed(const LexedSource& source) {
    const size_t size = source.tokens.size(), spans = source.spans.size();
    for (size_t index = 0; index < size; ++index) {
        const cr_token& token = source.tokens[index];
        // A leaf must end exactly one past itself; a group may reach further, but not beyond the
        // array. An end greater than the index is what makes a walk by `end` move forward.
        const bool leaf = token.kind != CR_GROUP;
        if (token.end <= index || token.end > size || (leaf && token.end != index + 1))
            return false;
        // All three span indexes are checked for leaves too, not only for groups.
        if (token.span >= spans || token.span_open >= spans || token.span_close >= spans)
            return false;
        // Checked for every kind of token, including punctuation and groups, whose text `render`
        // also views before looking at the kind.
        if (token.text_offset + token.text_len > source.text.size()) return false;
    }
    return true;
}

TEST(Lexer, ArbitraryBytesGiveTokensOrAPositionedError) {
    // Letters that open, close or alter tokens, so that short strings reach many states of the
    // lexer. `\xC3\xA9` in this order is `é`, either byte alone is invalid UTF-8, and `\xFF` is
    // invalid anywhere.
    const char alphabet[] = {'\'', '"', '\\',   '/',    '*',    '#', '!',  'r',  'b',
                             'c',  '0', '.',    'e',    '(',    ')', '\n', '\r', ' ',
                             '_',  'x', '\xC3', '\xA9', '\xFF', 'u', '{',  '}'};
    constexpr size_t kLetters = sizeof alphabet;
    std::string text;
    // Goes through each string of exactly four letters once: 26 letters give 456976 inputs.
    for (size_t code = 0; code < kLetters * kLetters * kLetters * kLetters; ++code) {
        text.clear();
        // Reads `code` as a base 26 number, lowest digit first. Code 27 is 1 + 1 * 26, so the
        // letters are 1, 1, 0, 0: two double quotes, then two single quotes.
        for (size_t rest = code, i = 0; i < 4; ++i, rest /= kLetters)
            text += alphabet[rest % kLetters];
        const LexResult result = lex(text);
        if (result.ok()) {
            EXPECT_TRUE(well_formed(result.source)) << text;
            continue;
        }
        EXPECT_FALSE(result.error->message.empty());
        // An empty span is allowed, and the end may equal the text size, as when a literal is
        // still open at the end of input.
        EXPECT_LE(result.error->span.begin, result.error->span.end);
        EXPECT_LE(result.error->span.end, text.size());
    }
}

}  // namespace
}  // namespace corresponds::standalone
