// Items inside bodies, modules, traits, impls and `extern` blocks, read
// straight from source text in the context they stand in, and the tape they
// leave: keywords as new identifiers, names and literals as the same input
// tokens, punctuation split, groups rebuilt, macro bodies verbatim.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>
#include <string_view>

#include "item/attribute.hpp"
#include "item/nested_item.hpp"
#include "item/rules.hpp"
#include "standalone/lexer.hpp"
#include "tape_builder.hpp"

namespace corresponds {
namespace {

using standalone::LexedSource;
using standalone::SourceSpan;

// Both arrays are indexed by the numeric value of a Delimiter, and by the raw delimiter number of
// a tape instruction, so their order has to follow that numbering and the two must stay in step.
// The last pair stands for an invisible group, which has no characters in source text; it shows in
// the output if such a group is ever written.
const char* const OPEN[] = {"(", "{", "[", "«"};
const char* const CLOSE[] = {")", "}", "]", "»"};

// Appends one token of the text form: a space before it unless the token
// before was joint punctuation.
void append_token(std::string& out, bool& joint, std::string_view token) {
    // The first token gets no space, and neither does one after joint punctuation, so a joint `:`
    // followed by another `:` comes out as `::` and not `: :`.
    if (!out.empty() && !joint) out.push_back(' ');
    out.append(token);
    // Cleared for every kind of token, so a caller that appends punctuation must set the flag
    // after this call, not before it.
    joint = false;
}

// Input tokens [begin, end), identifiers marked `=` as the input's own.
// Verbatim contents keep their spacing; a copy's punctuation spacing is left
// out (what a copy of a punctuation token looks like is the business of the
// area that writes it). A loop with a stack of open groups, so that deep
// input renders too.
void render_input(std::string& out, bool& joint, const TokenBuffer& input, uint32_t begin, uint32_t end,
                  bool copied) {
    std::vector<std::pair<uint32_t, Delimiter>> open;  // each group's end index
    // The range may be used up while groups are still open, so the loop runs until the stack is
    // empty too. For a copied `(a)` at index 0, `a` is at 1 and the range ends at 2; the pass with
    // index 2 still has to write the `)`.
    for (uint32_t index = begin; index < end || !open.empty();) {
        // Tested before a tree is read, because at this point index may already be the end of the
        // range. A closing delimiter has no entry of its own in the buffer, so index does not move
        // here; groups that end at the same index, as in `{{}}`, close innermost first, one per
        // pass.
        if (!open.empty() && open.back().first == index) {
            append_token(out, joint, CLOSE[static_cast<int>(open.back().second)]);
            open.pop_back();
            continue;
        }
        TokenTree tree(input, index);
        if (tree.is_group()) {
            Group group = tree.as_group();
            append_token(out, joint, OPEN[static_cast<int>(group.delimiter())]);
            open.emplace_back(tree.next_index(), group.delimiter());
            // Steps into the group. Taking next_index() here, as the other tokens do below, would
            // jump over the contents.
            ++index;
            continue;
        }
        if (tree.is_punct()) {
            append_token(out, joint, std::string(1, static_cast<char>(tree.as_punct().as_char())));
            // In verbatim contents the `=` of `=>` is joint and the text reads `=>`; in a copy the
            // flag stays false and the same two tokens read `= >`.
            joint = !copied && tree.as_punct().spacing() == Spacing::Joint;
        } else if (tree.is_ident()) {
            append_token(out, joint, "=" + std::string(view(tree.as_ident().text())));
        } else {
            // Whatever is neither group, punctuation nor identifier is taken as a literal.
            // Literals get no `=` mark, so the text does not tell a copied literal from a newly
            // written one.
            append_token(out, joint, view(tree.as_literal().text()));
        }
        index = tree.next_index();
    }
}

// The tape as text: joint punctuation written without a space after it,
// input identifiers (copies and verbatim contents) marked `=`, so that a
// name written as a new identifier, or a keyword copied, shows. A group
// whose contents came out exactly as read holds the input's contents, so
// there keywords too are marked.
std::string render_tape(const OutputStream& tape, const TokenBuffer& input) {
    std::string out;
    bool joint = false;
    // Delimiters of the groups now open. The end instruction is rendered from this stack and not
    // from a delimiter of its own, so begin and end instructions have to balance.
    std::vector<uint8_t> groups;
    for (const cr_instruction& op : tape.instructions()) {
        // Names lie in one text shared by the whole tape, and an instruction holds an offset and a
        // length into it. The slice is taken for each instruction, whether its kind uses it or
        // not, so the offset must be within the text for the others too.
        std::string_view text = view(tape.text()).substr(op.text_offset, op.text_len);
        switch (op.op) {
            case CR_OP_PUNCT:
                append_token(out, joint, std::string(1, static_cast<char>(op.ch)));
                joint = op.spacing != 0;
                break;
            case CR_OP_IDENT: append_token(out, joint, text); break;
            // `other` is the index of a token tree in the input. Going up to its next_index()
            // renders a group with its delimiters and everything inside, while a single token is
            // just itself.
            case CR_OP_COPY: render_input(out, joint, input, op.other, TokenTree(input, op.other).next_index(), true); break;
            // Here `other` is the index of a group, and the range starts one past it, so the
            // contents are rendered without their delimiters; those have to come from the begin
            // and end instructions around this one. Spacing is kept, which is why macro bodies
            // show `=>` in one piece.
            case CR_OP_CONTENTS:
                render_input(out, joint, input, op.other + 1, TokenTree(input, op.other).next_index(), false);
                break;
            case CR_OP_GROUP_BEGIN:
                groups.push_back(op.delimiter);
                append_token(out, joint, OPEN[op.delimiter]);
                break;
            case CR_OP_GROUP_END:
                append_token(out, joint, CLOSE[groups.back()]);
                groups.pop_back();
                break;
            // An instruction this renderer does not know becomes a visible `?`, so that a
            // comparison fails instead of passing with the instruction silently dropped.
            default: append_token(out, joint, "?"); break;
        }
    }
    return out;
}

// Columns as "start-end", with the end one past the last character: in `struct type;` the keyword
// gives 8-12. The call-site span is tested first because it stands for no place in the source and
// must not be used to index the spans.
std::string position(const LexedSource& source, Span span) {
    if (span == Span::call_site()) return "call site";
    const SourceSpan& at = source.spans[span.index];
    return std::to_string(at.column) + "-" + std::to_string(at.end_column);
}

std::string describe_error(const LexedSource& source, const Diagnostic& diagnostic) {
    // Needs a diagnostic with at least one message; further messages are not shown. A second
    // position is added after `..` only where the end span differs from the start, so an error on
    // one token has a single range.
    const DiagnosticMessage& message = diagnostic.messages().front();
    std::string where = position(source, message.start);
    if (!(message.end == message.start)) where += ".." + position(source, message.end);
    return "error " + where + ": " + std::string(view(message.text));
}

// Reads one item of `context` from `text` (one line; error columns count
// from 1), with its outer attributes, and checks that nothing is left.
std::string read_item(std::string_view text, ItemContext context = ItemContext::Block) {
    // Declared first and so destroyed last: it is still in force while the failure is turned into
    // text, and the returned string does not depend on it.
    DiagnosticScope diagnostics;
    standalone::LexResult lexed = standalone::lex(text);
    // The result of a read is always a string, and each outcome other than success has its own
    // prefix. A case with a typing mistake therefore fails its comparison with the lexer's message
    // instead of ending the test.
    if (!lexed.ok()) return "lex error: " + lexed.error->message;
    const LexedSource& source = lexed.source;
    TokenBuffer buffer = source.buffer();
    Reader reader(buffer.span_count());
    Cursor cursor = Cursor::over(TokenStream(buffer, 0, buffer.size()));
    // Attributes and item go through the same reader and cursor. The attributes thus come first on
    // the tape, and the item is read from the token where they stopped; if they fail, the item is
    // not read and theirs is the failure reported.
    Failure failure = read_outer_attributes(reader, cursor);
    if (!failure) failure = read_nested_item(reader, cursor, context);
    if (failure) return describe_error(source, *failure);
    // Reading can succeed and still have left tokens behind inside a group. The reader notes such
    // a token in `leftover`, which the cursor at the outer level cannot show, so it is checked
    // separately from the tokens after the item below.
    if (reader.leftover) return "leftover " + position(source, *reader.leftover);
    if (Opt<TokenTree> next = cursor.peek()) return "rest at " + position(source, next->span());
    return render_tape(reader.tape, buffer);
}

// `expected` is either the rendered tape or one of the messages read_item returns, so accepted and
// refused input can stand in one table.
struct Case {
    const char* source;
    const char* expected;
};

// Runs every case even after one has failed, and prints the source with each mismatch, since one
// expectation serves the whole table.
void check(ItemContext context, std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(read_item(c.source, context), c.expected) << c.source;
}

// ---------------------------------------------------------------- FIRST set

bool begins_item(std::string_view text) {
    // Runs the prediction alone: there is no reader, so nothing is written and the answer comes
    // from looking ahead. The lexer's result is not tested, so texts passed here must lex.
    standalone::LexResult lexed = standalone::lex(text);
    TokenBuffer buffer = lexed.source.buffer();
    return can_begin_item(Cursor::over(TokenStream(buffer, 0, buffer.size())));
}

// The first word does not settle the question: `const X` is an item but `const {` and `const ||`
// are expressions, and `union U` is an item but `union.0` is not. `async const fn` and `unsafe
// const fn` count as items here although the order is wrong; read_nested_item then refuses them at
// the `const`, with a better place for the error than an expression reader could give.
TEST(CanBeginItem, ItemsAgainstExpressionsWithTheSameFirstWord) {
    for (const char* item : {"pub fn f() {}", "pub(crate) struct S;", "fn f() {}", "const X: u8 = 1;",
                             "const _: () = ();", "const fn f() {}", "const unsafe fn f() {}",
                             "const async fn f() {}", "const extern \"C\" fn f() {}", "async fn f() {}",
                             "async unsafe fn f() {}", "async extern fn f() {}", "async const fn f() {}", "unsafe fn f() {}", "unsafe const fn f() {}",
                             "unsafe impl Send for S {}", "unsafe trait T {}", "unsafe auto trait T {}",
                             "unsafe extern \"C\" {}", "unsafe mod m {}", "extern crate x;", "extern {}",
                             "extern \"C\" fn f() {}", "static X: u8 = 1;", "static mut X: u8 = 1;",
                             "struct S;", "enum E {}", "union U { a: u8 }", "type T = u8;", "trait T {}",
                             "auto trait T {}", "impl S {}", "mod m;", "use a::b;", "macro_rules! m { () => {} }",
                             "macro_rules! r#fn {}"}) {
        EXPECT_TRUE(begins_item(item)) << item;
    }
    // Contextual words need the right token after them: `union type` is no item because a keyword
    // cannot be the name, while `macro_rules! r#fn {}` above is one because a raw identifier can.
    // `safe` and `default` are plain names where a statement starts. The empty text checks a
    // cursor that is at its end from the beginning.
    for (const char* expression : {"const { 1 }", "const || 1", "const move || 1", "const static || 1",
                                   "async { 1 }", "async move { 1 }", "async || 1", "unsafe { 1 }",
                                   "static || 1", "static move || 1", "union", "union.0", "union = 1",
                                   "union::f()", "union!()", "union type", "auto", "auto.trait", "macro_rules",
                                   "macro_rules!()", "macro_rules::x", "safe fn f() {}", "default fn f() {}",
                                   "x", "r#struct", "r#fn", "m!{}", "::std::mem::drop(x)", "1", "{}", ""}) {
        EXPECT_FALSE(begins_item(expression)) << expression;
    }
}


// ------------------------------------------------------- accepted, written

// Types, expressions and bounds here are single names, paths or literals,
// whose written form does not depend on how those grammars normalise.

TEST(UseDeclarations, TreesWithGroupsGlobsAndRenames) {
    // `self`, `super`, `crate` and `Self` show without `=` because they are written as new
    // identifiers, whereas `r#type` is a name and is copied. Trailing commas and empty groups are
    // kept as they were read.
    check(ItemContext::Block, {
        {"use a;", "use =a ;"},
        {"use ::a::b;", "use :: =a :: =b ;"},
        {"use a::{b, c::*, d as e, self};", "use =a :: { =b , =c :: * , =d as =e , self } ;"},
        {"use a::{b::{c, d::{e}}, };", "use =a :: { =b :: { =c , =d :: { =e } } , } ;"},
        {"use *;", "use * ;"},
        {"use ::*;", "use :: * ;"},
        {"use ::{a, b};", "use :: { =a , =b } ;"},
        {"use {};", "use { } ;"},
        {"use self::a as _;", "use self :: =a as _ ;"},
        {"use super::a;", "use super :: =a ;"},
        {"use crate::a::Self;", "use crate :: =a :: Self ;"},
        {"use r#type::a;", "use =r#type :: =a ;"},
        {"pub(crate) use a::b;", "pub ( crate ) use =a :: =b ;"},
    });
}

TEST(ExternCrates, NameSelfAndRenames) {
    check(ItemContext::Block, {
        {"extern crate alloc;", "extern crate =alloc ;"},
        {"extern crate alloc as a;", "extern crate =alloc as =a ;"},
        {"extern crate self as me;", "extern crate self as =me ;"},
        {"extern crate a as _;", "extern crate =a as _ ;"},
        {"pub extern crate a;", "pub extern crate =a ;"},
    });
}

TEST(Functions, QualifiersInTheirOrderThenTheSignature) {
    // Nothing is added or normalised: an `extern` without an ABI string stays without one, and a
    // raw string keeps its `r`.
    check(ItemContext::Block, {
        {"fn f() {}", "fn =f ( ) { }"},
        {"pub fn f(x: u8) -> u8 { x }", "pub fn =f ( =x : =u8 ) -> =u8 { =x }"},
        {"const fn f() {}", "const fn =f ( ) { }"},
        {"const async unsafe extern \"C\" fn f() {}", "const async unsafe extern \"C\" fn =f ( ) { }"},
        {"async fn f() {}", "async fn =f ( ) { }"},
        {"unsafe fn f() {}", "unsafe fn =f ( ) { }"},
        {"extern fn f() {}", "extern fn =f ( ) { }"},
        {"unsafe extern r\"C\" fn f() {}", "unsafe extern r\"C\" fn =f ( ) { }"},
        {"fn f<T>(t: T) where T: Copy {}", "fn =f < =T > ( =t : =T ) where =T : =Copy { }"},
        {"#[inline] #[cfg(x)] fn f() {}", "# [ =inline ] # [ =cfg ( =x ) ] fn =f ( ) { }"},
    });
}

TEST(Structs, UnitTupleAndNamedFields) {
    // `=pub` against `pub` shows how the group was written. Where the fields came out exactly as
    // read, the group is one contents instruction and render_input marks every identifier in it,
    // keywords included; where `pub(crate)` occurs, the fields were written token by token and the
    // keyword is a new identifier.
    check(ItemContext::Block, {
        {"struct S;", "struct =S ;"},
        {"struct S {}", "struct =S { }"},
        {"struct S();", "struct =S ( ) ;"},
        {"struct S { a: u8, pub b: u16, }", "struct =S { =a : =u8 , =pub =b : =u16 , }"},
        {"struct S { #[serde(x)] pub(crate) a: u8 }", "struct =S { # [ =serde ( =x ) ] pub ( crate ) =a : =u8 }"},
        {"struct S<T> where T: Copy { a: T }", "struct =S < =T > where =T : =Copy { =a : =T }"},
        {"struct S<T> where T: Copy;", "struct =S < =T > where =T : =Copy ;"},
        {"struct S(u8, pub u16);", "struct =S ( =u8 , =pub =u16 ) ;"},
        // `pub` before a parenthesised type is no restricted visibility.
        {"struct S(pub (u8, u8));", "struct =S ( pub ( =u8 , =u8 ) ) ;"},
        {"struct S(pub(crate) u8);", "struct =S ( pub ( crate ) =u8 ) ;"},
        {"struct S<T>(T) where T: Copy;", "struct =S < =T > ( =T ) where =T : =Copy ;"},
        {"struct S { a: u8 = 1, b: u8 }", "struct =S { =a : =u8 = 1 , =b : =u8 }"},
    });
}

TEST(EnumsAndUnions, VariantsWithFieldsAndDiscriminants) {
    // Empty field lists keep their delimiters, so `A { }` and `B()` do not turn into unit
    // variants, and a discriminant stays with its variant.
    check(ItemContext::Block, {
        {"enum E {}", "enum =E { }"},
        {"enum E { A, B(u8, pub u16), C { x: u8 }, D = 1, }",
         "enum =E { =A , =B ( =u8 , =pub =u16 ) , =C { =x : =u8 } , =D = 1 , }"},
        {"enum E<T> where T: Copy { A(T) }", "enum =E < =T > where =T : =Copy { =A ( =T ) }"},
        {"enum E { #[default] A, #[cfg(x)] B = 2 }", "enum =E { # [ =default ] =A , # [ =cfg ( =x ) ] =B = 2 }"},
        {"enum E { A { }, B(), }", "enum =E { =A { } , =B ( ) , }"},
        {"union U { a: u8, b: f32 }", "union =U { =a : =u8 , =b : =f32 }"},
        {"union U<T> where T: Copy { a: T }", "union =U < =T > where =T : =Copy { =a : =T }"},
    });
}

TEST(ConstantsStaticsAndTypeAliases, NamesTypesAndValues) {
    // Two meanings of `=` meet in these strings: in `type =T = =u8 ;` the one standing alone is
    // the token, while those joined to a word are the renderer's mark.
    check(ItemContext::Block, {
        {"const X: u8 = 1;", "const =X : =u8 = 1 ;"},
        {"const _: u8 = 1;", "const _ : =u8 = 1 ;"},
        {"pub const X: u8 = 1;", "pub const =X : =u8 = 1 ;"},
        {"static X: u8 = 1;", "static =X : =u8 = 1 ;"},
        {"static mut X: u8 = 1;", "static mut =X : =u8 = 1 ;"},
        {"pub static X: &str = \"a\";", "pub static =X : & =str = \"a\" ;"},
        {"type T = u8;", "type =T = =u8 ;"},
        {"type T<U> = Vec<U>;", "type =T < =U > = =Vec < =U > ;"},
        {"type T: Copy = u8;", "type =T : =Copy = =u8 ;"},
    });
}

TEST(Traits, QualifiersBoundsAndEveryAssociatedItem) {
    // An empty bound list keeps its colon, as in `trait T: {}`. Among the associated items, `m!()`
    // needs its semicolon and `n!{}` goes without.
    check(ItemContext::Block, {
        {"trait T {}", "trait =T { }"},
        {"unsafe trait T {}", "unsafe trait =T { }"},
        {"auto trait T {}", "auto trait =T { }"},
        {"unsafe auto trait T {}", "unsafe auto trait =T { }"},
        {"trait T: {}", "trait =T : { }"},
        {"pub trait T<U>: Copy where U: Copy { #![allow(x)] fn f(&self); fn g() {} const X: u8; "
         "const Y: u8 = 1; type A; type B: Copy = u8; m!(); n!{} }",
         "pub trait =T < =U > : =Copy where =U : =Copy { # ! [ =allow ( =x ) ] fn =f ( & =self ) ; fn =g ( ) { } "
         "const =X : =u8 ; const =Y : =u8 = 1 ; type =A ; type =B : =Copy = =u8 ; =m ! ( ) ; =n ! { } }"},
        {"trait T { default fn f() {} }", "trait =T { default fn =f ( ) { } }"},
        // A trait alias, not stable Rust, is read for rustc to refuse.
        {"trait T = Copy;", "trait =T = =Copy ;"},
        {"trait T<U> = Iterator<Item = U> where U: Copy;", "trait =T < =U > = =Iterator < =Item = =U > where =U : =Copy ;"},
    });
}

TEST(Impls, InherentWithAssociatedItems) {
    // A semicolon after a macro call is demanded for parentheses and brackets but not for braces,
    // so `m!{} m![];` is two complete items.
    check(ItemContext::Block, {
        {"impl S {}", "impl =S { }"},
        {"impl<T> S<T> {}", "impl < =T > =S < =T > { }"},
        {"impl S { #![allow(x)] pub fn f(&self) {} const X: u8 = 1; type A = u8; pub(crate) unsafe fn g() {} "
         "m!{} m![]; }",
         "impl =S { # ! [ =allow ( =x ) ] pub fn =f ( & =self ) { } const =X : =u8 = 1 ; type =A = =u8 ; "
         "pub ( crate ) unsafe fn =g ( ) { } =m ! { } =m ! [ ] ; }"},
        {"impl S { default fn f() {} default const X: u8 = 1; default type A = u8; default unsafe fn g() {} }",
         "impl =S { default fn =f ( ) { } default const =X : =u8 = 1 ; default type =A = =u8 ; "
         "default unsafe fn =g ( ) { } }"},
        // `default` naming a macro is no qualifier.
        {"impl S { default!(); }", "impl =S { =default ! ( ) ; }"},
    });
}

TEST(Modules, InlineAndOutOfLineWithNestedItems) {
    // In the long case the inner module shows `=struct`, because its contents came out exactly as
    // read, while the outer one shows a plain `use` and `fn`. In the last case `union`, `auto` and
    // `macro_rules` are followed directly by `!` and a group, with no name between, so each is
    // read as the name of a macro being called.
    check(ItemContext::Block, {
        {"mod m;", "mod =m ;"},
        {"mod m {}", "mod =m { }"},
        {"unsafe mod m {}", "unsafe mod =m { }"},
        {"pub mod m { #![allow(x)] use a; pub fn f() {} mod n { struct S; } m!(); ::a::m!{} self::m![]; }",
         "pub mod =m { # ! [ =allow ( =x ) ] use =a ; pub fn =f ( ) { } mod =n { =struct =S ; } =m ! ( ) ; "
         ":: =a :: =m ! { } self :: =m ! [ ] ; }"},
        {"mod m { union!{} auto!{} macro_rules!{} }", "mod =m { =union ! { } =auto ! { } =macro_rules ! { } }"},
    });
}

TEST(ExternBlocks, SafeAndUnsafeFunctionsAndStatics) {
    // The `...` of a variadic function is three punctuation tokens; it appears in one piece
    // because the first two are joint.
    check(ItemContext::Block, {
        {"extern {}", "extern { }"},
        {"extern \"C\" { fn f(...); }", "extern \"C\" { fn =f ( ... ) ; }"},
        {"unsafe extern \"C\" { #![allow(x)] fn f(); pub fn g(x: u8) -> u8; safe fn h(); unsafe fn i(); "
         "static X: u8; pub static mut Y: u8; safe static Z: u8; unsafe static W: u8; type T; m!(); }",
         "unsafe extern \"C\" { # ! [ =allow ( =x ) ] fn =f ( ) ; pub fn =g ( =x : =u8 ) -> =u8 ; safe fn =h ( ) ; "
         "unsafe fn =i ( ) ; static =X : =u8 ; pub static mut =Y : =u8 ; safe static =Z : =u8 ; "
         "unsafe static =W : =u8 ; type =T ; =m ! ( ) ; }"},
        // Outside `extern` blocks `safe` is a name.
        {"mod m { safe!(); }", "mod =m { =safe ! ( ) ; }"},
    });
}

TEST(MacroRules, BodiesVerbatimWithTheirSemicolonRule) {
    // A body in parentheses or brackets must be followed by `;`, one in braces need not be.
    // Keywords and names in the body are not interpreted, so every identifier there carries the
    // input's mark.
    check(ItemContext::Block, {
        {"macro_rules! m { () => {} }", "macro_rules ! =m { ( ) => { } }"},
        {"macro_rules! m ( () => {} );", "macro_rules ! =m ( ( ) => { } ) ;"},
        {"macro_rules! m [ () => {} ];", "macro_rules ! =m [ ( ) => { } ] ;"},
        {"#[macro_export] macro_rules! m { ($x:expr) => { $x + 1 }; (a b c) => {} }",
         "# [ =macro_export ] macro_rules ! =m { ( $ =x : =expr ) => { $ =x + 1 } ; ( =a =b =c ) => { } }"},
        {"macro_rules! r#m {}", "macro_rules ! =r#m { }"},
    });
}

// Trait impls and the forms that need the type grammar to end where the
// impl's parts end.
TEST(Impls, TraitImplsNegativeAndQualified) {
    // A lifetime is a joint apostrophe followed by an identifier, hence `'=a`. The empty list in
    // `impl<> S {}` is the one thing here that is read and not written back. In the last case a
    // type follows `!`, which makes it a negative impl, so `for` is required and the error falls
    // on `S`.
    check(ItemContext::Block, {
        {"impl<T> Trait for S<T> where T: Copy {}", "impl < =T > =Trait for =S < =T > where =T : =Copy { }"},
        {"unsafe impl Send for S {}", "unsafe impl =Send for =S { }"},
        {"impl !Send for S {}", "impl ! =Send for =S { }"},
        {"impl<T> !Sync for S<T> {}", "impl < =T > ! =Sync for =S < =T > { }"},
        // `<` after `impl` begins a qualified path, not generic parameters.
        {"impl <T as Tr>::A {}", "impl < =T as =Tr > :: =A { }"},
        {"impl<'a> S<'a> {}", "impl < '=a > =S < '=a > { }"},
        {"impl<> S {}", "impl =S { }"},
        {"impl<const N: usize> S<N> {}", "impl < const =N : =usize > =S < =N > { }"},
        {"impl dyn Trait + Send {}", "impl dyn =Trait + =Send { }"},
        // `!` before no type is the never type of an inherent impl.
        {"impl ! {}", "impl ! { }"},
        {"impl !Send S {}", "error 12-13: expected `for`"},
    });
}

TEST(ItemFailures, WhereTheTypeGrammarEndsAPart) {
    // Each part has to stop at the token that belongs to the item: the bound `Copy` ends before
    // `=` in the first case and before `[` in the second. An error at a group points to its
    // opening delimiter alone, so `[u8]` gives 24-25.
    check(ItemContext::Block, {
        {"type T<U> where U: Copy = U;", "type =T < =U > where =U : =Copy = =U ;"},
        {"struct S where T: Copy [u8];", "error 24-25: expected curly braces or `;`"},
        {"struct S { a: u8 b: u8 }", "error 18-19: expected `,`"},
        {"struct S(u8 u8);", "error 13-15: expected `,`"},
        {"trait T { const X: u8 5 }", "error 23-24: expected `=` or `;`"},
    });
}

// ------------------------------------------------------------- failures

// What a body may hold as an item, in the order the choice tests it.
#define BLOCK_ITEMS                                                                                        \
    "`const`, `async`, `unsafe`, `extern`, `fn`, `static`, `type`, `struct`, `enum`, `union`, `trait`, " \
    "`auto`, `impl`, `mod`, `use`, `macro_rules`"
// What modules and associated item lists may hold, `safe` included.
#define MODULE_ITEMS                                                                                        \
    "`const`, `async`, `unsafe`, `safe`, `extern`, `fn`, `static`, `type`, `struct`, `enum`, `union`, "  \
    "`trait`, `auto`, `impl`, `mod`, `use`, `macro_rules`"
// These lists are macros and not constants because the tables below join them to other literals at
// compile time. `static` is absent here, unlike in the module list, since traits and impls cannot
// hold one.
#define ASSOCIATED_ITEMS "`const`, `async`, `unsafe`, `safe`, `extern`, `fn`, `type`"

TEST(ItemChoice, WhatEachContextAllowsNamedInTestOrder) {
    // At the end of the outermost input there is no token to point at, so the error is at the call
    // site. `auto` is an item's first word only before `trait`, so `auto struct S;` fails at the
    // `auto` itself.
    check(ItemContext::Block, {
        {"pub", "error call site: unexpected end of input, expected one of: " BLOCK_ITEMS},
        {"pub let x = 1;", "error 5-8: expected one of: " BLOCK_ITEMS},
        // No macro invocation after a visibility; in bodies macros are statements.
        {"pub m!();", "error 5-6: expected one of: " BLOCK_ITEMS},
        {"safe fn f() {}", "error 1-5: expected one of: " BLOCK_ITEMS},
        {"default fn f() {}", "error 1-8: expected one of: " BLOCK_ITEMS},
        {"auto struct S;", "error 1-5: expected one of: " BLOCK_ITEMS},
    });
    // A module may hold macro calls, so the list ends with the two ways a path can begin. After
    // `pub` these are gone, because a call takes no visibility, and the list is the shorter one.
    check(ItemContext::Module, {
        {"let x = 1;", "error 1-4: expected one of: " MODULE_ITEMS ", identifier, `::`"},
        {";", "error 1-2: expected one of: " MODULE_ITEMS ", identifier, `::`"},
        {"pub m!{}", "error 5-6: expected one of: " MODULE_ITEMS},
    });
    // `default` was already accepted as a qualifier in the last case, so the error is at the word
    // after it, column 9, and a macro path is no longer among the choices.
    check(ItemContext::Trait, {
        {"struct S;", "error 1-7: expected one of: " ASSOCIATED_ITEMS ", identifier, `::`"},
        {"pub", "error call site: unexpected end of input, expected one of: " ASSOCIATED_ITEMS},
        {"default struct S;", "error 9-15: expected one of: " ASSOCIATED_ITEMS},
    });
    check(ItemContext::Impl, {
        {"use a;", "error 1-4: expected one of: " ASSOCIATED_ITEMS ", identifier, `::`"},
    });
    check(ItemContext::ExternBlock, {
        {"struct S;",
         "error 1-7: expected one of: `const`, `async`, `unsafe`, `safe`, `extern`, `fn`, `static`, `type`, "
         "identifier, `::`"},
        // `const` here can only begin a function.
        {"const X: u8;", "error 7-8: expected `fn`"},
    });
}

TEST(ItemFailures, AtTheFirstTokenThatDoesNotFit) {
    // Input that ends inside a group is reported at the closing delimiter: in `trait T { fn f() }`
    // that is the `}` at column 18. At the outermost level the same situation gives the call site.
    // After `unsafe`, `async` or `extern`, a token that begins none of the other forms is treated
    // as part of a function, so the message asks for `fn`.
    check(ItemContext::Block, {
        {"struct", "error call site: unexpected end of input, expected identifier"},
        {"struct 5;", "error 8-9: expected identifier"},
        {"struct type;", "error 8-12: expected identifier, found keyword `type`"},
        {"struct S", "error call site: unexpected end of input, expected one of: curly braces, parentheses, `;`"},
        {"struct S x", "error 10-11: expected one of: curly braces, parentheses, `;`"},
        {"struct S where T: Copy", "error call site: unexpected end of input, expected curly braces or `;`"},
        {"struct S(u8)", "error call site: expected `;`"},
        {"struct S(u8) {}", "error 14-15: expected `;`"},
        {"struct S { a }", "error 14-15: expected `:`"},
        {"struct S { 1: u8 }", "error 12-13: expected identifier"},
        {"enum E;", "error 7-8: expected curly braces"},
        {"enum E { A B }", "error 12-13: expected `,`"},
        {"enum E { 1 }", "error 10-11: expected identifier"},
        {"union U(u8);", "error 8-9: expected curly braces"},
        {"const X;", "error 8-9: expected `:`"},
        {"const 5", "error 7-8: expected identifier"},
        {"const type: u8 = 1;", "error 7-11: expected identifier, found keyword `type`"},
        {"const X: u8 = 1", "error call site: expected `;`"},
        {"static mut: u8 = 1;", "error 11-12: expected identifier"},
        {"type T = u8", "error call site: expected `;`"},
        {"trait T;", "error 8-9: expected curly braces"},
        {"trait T { #[a] }", "error 16-17: unexpected end of input, expected one of: " ASSOCIATED_ITEMS
                             ", identifier, `::`"},
        {"trait T { const X: u8 }", "error 23-24: unexpected end of input, expected `=` or `;`"},
        {"trait T { fn f() }", "error 18-19: unexpected end of input, expected curly braces"},
        // An inner attribute after an item is read as an outer one.
        {"trait T { fn f(); #![a] }", "error 20-21: expected square brackets"},
        {"impl S;", "error 7-8: expected curly braces"},
        {"impl S { default!{} x }", "error 23-24: expected `!`"},
        {"mod m", "error call site: unexpected end of input, expected `;` or curly braces"},
        {"mod m 5", "error 7-8: expected `;` or curly braces"},
        {"mod m { fn }", "error 12-13: unexpected end of input, expected identifier"},
        {"mod m { m!() }", "error 14-15: expected `;`"},
        {"mod m { m! x }", "error 12-13: expected delimiter"},
        {"unsafe struct S;", "error 8-14: expected `fn`"},
        {"unsafe 5", "error 8-9: expected `fn`"},
        {"async 5", "error 7-8: expected `fn`"},
        {"extern 5", "error 8-9: expected `fn`"},
        {"async const fn f() {}", "error 7-12: expected `fn`"},
        {"unsafe const fn f() {}", "error 8-13: expected `fn`"},
        {"extern crate;", "error 13-14: expected identifier"},
        {"extern crate a as;", "error 18-19: expected identifier"},
        {"extern crate a", "error call site: expected `;`"},
        {"extern \"C\" { static X: u8 = 1 }", "error 31-32: expected `;`"},
        {"extern \"C\" { fn f() -> u8 }", "error 27-28: unexpected end of input, expected curly braces"},
        {"use;", "error 4-5: expected one of: `::`, identifier, `*`, curly braces"},
        {"use 5;", "error 5-6: expected one of: `::`, identifier, `*`, curly braces"},
        {"use a", "error call site: expected `;`"},
        {"use a::;", "error 8-9: expected one of: identifier, `*`, curly braces"},
        {"use a::b::5;", "error 11-12: expected one of: identifier, `*`, curly braces"},
        {"use a::{b c};", "error 11-12: expected `,`"},
        {"use a as;", "error 9-10: expected identifier"},
        {"use a as 5;", "error 10-11: expected identifier"},
        {"use a::b as c::d;", "error 14-15: expected `;`"},
        {"macro_rules! m;", "error 15-16: expected delimiter"},
        {"macro_rules! m ()", "error call site: expected `;`"},
        {"macro_rules! fn {}", "error 14-16: expected identifier, found keyword `fn`"},
    });
}

// A body, value or type is required where the item means nothing without it.
// rustc reads a function without a body, a constant, static or type alias
// without a value, and `unsafe static` in any context and refuses them only
// later, so they are written back for it to do so.
TEST(Items, BodiesAndValuesMayBeLeftOutAsRustcReadsThem) {
    // Extern blocks are left out of this loop because `const` there can only begin a function, so
    // `const X: u8;` is an error in that context.
    for (ItemContext context : {ItemContext::Block, ItemContext::Module, ItemContext::Impl, ItemContext::Trait}) {
        check(context, {
            {"fn f();", "fn =f ( ) ;"},
            {"const X: u8;", "const =X : =u8 ;"},
            {"type A;", "type =A ;"},
        });
    }
    check(ItemContext::Block, {
        {"static X: u8;", "static =X : =u8 ;"},
        {"unsafe static X: u8 = 1;", "unsafe static =X : =u8 = 1 ;"},
    });
    // `safe` is a qualifier wherever an item list is read, but not where a
    // statement starts (a name there, as rustc reads it).
    check(ItemContext::Module, {
        {"safe fn f() {}", "safe fn =f ( ) { }"},
        {"safe static X: u8 = 1;", "safe static =X : =u8 = 1 ;"},
    });
    // Without the static of the module table above, as `static` is not among the items an impl may
    // hold.
    check(ItemContext::Impl, {{"safe fn f() {}", "safe fn =f ( ) { }"}});
}

TEST(ItemFailures, LeftoversInsideAndTokensAfterTheItem) {
    // In the first case the path after `in` ends at `m`, and the `x` at column 21 stays inside the
    // parentheses: the item is read, and the reader reports the leftover. In the other two the
    // item is complete and the cursor still has a token after it.
    check(ItemContext::Block, {
        {"struct S { pub(in m x) a: u8 }", "leftover 21-22"},
        {"struct S { a: u8 } x", "rest at 20-21"},
        {"mod m; x", "rest at 8-9"},
    });
}

// ------------------------------------------------------ invisible groups

// Tokens that macro fragments hand over inside invisible groups: looked
// through, and written without the group.
TEST(InvisibleGroups, ItemFragmentNameAndVisibilityAreLookedThrough) {
    using testing::TapeBuilder;
    // Takes built tokens because source text has no way to write an invisible group. The
    // expectations inside do not stop the lambda: gtest's fatal assertions return without a value
    // and cannot be used in a function that returns a string.
    auto read = [](TapeBuilder& tape) {
        DiagnosticScope diagnostics;
        TokenBuffer buffer = tape.buffer();
        Reader reader(buffer.span_count());
        Cursor cursor = Cursor::over(TokenStream(buffer, 0, buffer.size()));
        // The prediction has to look through the groups as well; in both inputs the first token is
        // an invisible group, not a keyword.
        EXPECT_TRUE(can_begin_item(cursor));
        Failure failure = read_nested_item(reader, cursor, ItemContext::Block);
        EXPECT_FALSE(failure.has_value());
        // When the whole item lies in one group, this also checks that the cursor has come out of
        // that group and not stopped at its end.
        EXPECT_TRUE(cursor.at_end());
        return render_tape(reader.tape, buffer);
    };
    TapeBuilder fragments;  // «» struct «S» ;
    fragments.open(Delimiter::None);
    // Closed at once: an empty group, as a visibility fragment that matched nothing leaves it. It
    // must be skipped and neither refused nor written.
    fragments.close();
    fragments.ident("struct");
    fragments.open(Delimiter::None);
    fragments.ident("S");
    fragments.close();
    fragments.punct(';');
    // A group that had been written would show as « or » here. `S` keeps its mark, so it was
    // copied from inside its group.
    EXPECT_EQ(read(fragments), "struct =S ;");
    TapeBuilder item;  // «pub mod m;»
    item.open(Delimiter::None);
    item.ident("pub");
    item.ident("mod");
    item.ident("m");
    item.punct(';');
    item.close();
    EXPECT_EQ(read(item), "pub mod =m ;");
}

// --------------------------------------------------------------- depth

std::string nested(std::string_view open, std::string_view middle, std::string_view close, int levels) {
    // With two levels, `a::{`, `b` and `}` give `a::{a::{b}}`. The middle stands once, at the
    // innermost level, and may be empty.
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += middle;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}

TEST(Depth, DeepItemsAndUseGroupsReadOrStopWithOurMessage) {
    // The first characters are enough, since every outcome other than success starts with a
    // different word; comparing 500 levels would add nothing but length.
    EXPECT_EQ(read_item(nested("mod m { ", "", "} ", 500)).substr(0, 9), "mod =m { ");
    EXPECT_EQ(read_item("use " + nested("a::{", "b", "}", 500) + ";").substr(0, 12), "use =a :: { ");
    // Each text takes a different way down: modules, use groups, modules with a visibility and an
    // inner attribute, and a cycle through module, function, impl and function. The last has four
    // groups to a level, so 30000 repeats make 120000 nested groups. A depth count kept in just
    // one of these readers would not stop the cycle.
    for (const std::string& deep : {nested("mod m { ", "", "} ", 100000), "use " + nested("a::{", "b", "}", 100000) + ";",
                                    nested("pub(crate) mod m { #![a] ", "", "} ", 100000),
                                    nested("mod m { fn f() { impl S { fn g() { ", "", "} } } } ", 30000)}) {
        // Passing takes more than a refusal: lexing, building the buffer and cleaning up must also
        // get through this depth without running out of stack.
        std::string result = read_item(deep);
        // Searched for and not compared whole, because the position in front of the message
        // differs from text to text. The printed result is cut to 80 characters, as an item read
        // by mistake would render to hundreds of thousands.
        EXPECT_NE(result.find("this item is nested too deeply"), std::string::npos) << result.substr(0, 80);
    }
}

}  // namespace
}  // namespace corresponds
