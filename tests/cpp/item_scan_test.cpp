// Finding attributed items at depth: nesting far beyond any real file is
// scanned without recursion, and the items are found in file order.
#include <gtest/gtest.h>

#include <string>

#include "standalone/attribute_names.hpp"
#include "standalone/expansion.hpp"
#include "standalone/item_scan.hpp"
#include "standalone/lexer.hpp"

namespace corresponds::standalone {
namespace {

// Joins `count` copies of `text`, and a count of zero gives an empty string; the depth tests build
// their nested sources with it.
std::string repeated(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// Each case buries one attributed function under 100000 openings inside the body of `f`. A scanner
// that called itself once per level would risk running out of stack long before that.
TEST(ItemScan, DeepNestingOfEveryKind) {
    constexpr int depth = 100000;
    struct Case {
        const char* name;
        std::string open, close;
    } cases[] = {
        {"blocks", "{", "}"},
        {"parentheses", "(", ")"},
        {"modules", "mod m {", "}"},
        {"impls", "impl X {", "}"},
    };
    for (const Case& c : cases) {
        // `open` and `close` are repeated equally often, so the source stays balanced and the
        // lexer accepts it. For modules the text runs `fn f() { mod m {mod m {` and so on, with
        // `g` in the innermost one.
        std::string text = "fn f() { " + repeated(c.open, depth) + " #[corresponds(x)] fn g() {} " +
                           repeated(c.close, depth) + " }";
        LexResult lexed = lex(text);
        ASSERT_TRUE(lexed.ok()) << c.name;
        std::vector<AttributedItem> items = find_attributed_items(lexed.source);
        // Inside parentheses no item can stand.
        EXPECT_EQ(items.size(), c.open == "(" ? 0u : 1u) << c.name;
    }
}

// An item has to be reported when it is met, not when its body closes. Reporting at the close
// would give "badce" here, since `b` ends before `a` and `d` before `c`.
TEST(ItemScan, OuterBeforeInnerInFileOrder) {
    LexResult lexed = lex(
        "#[corresponds(a)] fn a() { #[corresponds(b)] fn b() {} }\n"
        "impl X { #[corresponds(c)] fn c() { #[corresponds(d)] fn d() {} } }\n"
        "#[corresponds(e)] fn e() {}");
    ASSERT_TRUE(lexed.ok());
    std::string order;
    for (const AttributedItem& item : find_attributed_items(lexed.source)) {
        // `item.trees` is resolved against the same `LexedSource` that was scanned, so the two
        // have to be passed together.
        order += function_name(lexed.source, item.trees);
    }
    EXPECT_EQ(order, "abcde");
}

}  // namespace
}  // namespace corresponds::standalone

namespace corresponds::standalone {
namespace {

// The `#[path]` choices of the module declared last in `text`.
PathChoices choices_of(const std::string& text) {
    LexResult lexed = lex(text);
    // These checks are EXPECT because gtest's ASSERT macros return without a value and can't be
    // used in a function that returns one.
    EXPECT_TRUE(lexed.ok()) << text;
    ScanResult scan = scan_items(lexed.source);
    EXPECT_FALSE(scan.modules.empty()) << text;
    // EXPECT_FALSE above lets the function go on after a failure, so the empty case is tested
    // again before `back()`, which is undefined on an empty vector.
    return scan.modules.empty() ? PathChoices{} : scan.modules.back().paths;
}

TEST(ItemScan, PathChoicesAsCfgAttrMayApplyThem) {
    // An optional without a value stands for the choice in which no path attribute applies. It
    // ends a list unless a plain `#[path]` outside any cfg_attr settles the matter first.
    const std::optional<std::string> by_name;
    struct Case {
        const char* text;
        PathChoices expected;
    } cases[] = {
        {"mod m;", {by_name}},
        {"#[path = \"a.rs\"] mod m;", {"a.rs"}},
        {"#[path = \"a.rs\"] #[path = \"b.rs\"] mod m;", {"a.rs"}},  // rustc takes the first
        {"#[cfg_attr(unix, path = \"u.rs\")] #[cfg_attr(windows, path = \"w.rs\")] mod m;", {"u.rs", "w.rs", by_name}},
        {"#[cfg_attr(unix, path = \"u.rs\")] #[path = \"p.rs\"] #[cfg_attr(x, path = \"late.rs\")] mod m;",
         {"u.rs", "p.rs"}},
        {"#[path = \"p.rs\"] #[cfg_attr(unix, path = \"u.rs\")] mod m;", {"p.rs"}},
        // Inside one cfg_attr a plain path ends that cfg_attr's choices only.
        {"#[cfg_attr(a, cfg_attr(b, path = \"ab.rs\"), path = \"a.rs\", path = \"never.rs\")] mod m;",
         {"ab.rs", "a.rs", by_name}},
        {"#[cfg_attr(a, allow(dead_code))] #[doc = \"x\"] mod m;", {by_name}},
    };
    // The order of the choices counts as well. With `cfg_attr(unix, path = "u.rs")` before a plain
    // `path = "p.rs"` the list is u.rs, then p.rs; the later cfg_attr adds nothing, because the
    // plain path always applies.
    for (const Case& c : cases) EXPECT_EQ(choices_of(c.text), c.expected) << c.text;
}

TEST(ItemScan, CfgIfBranchesAreItemsOfTheirScope) {
    LexResult lexed = lex(
        "cfg_if! { if #[cfg(unix)] { mod u; #[corresponds(a)] fn a() {} }\n"
        "          else if #[cfg(all(windows, target_env = \"gnu\"))] { mod w; }\n"
        "          else { ::cfg_if::cfg_if! { if #[cfg(x)] { mod deep { mod inner; } } } } }\n"
        "impl S { cfg_if::cfg_if! { if #[cfg(x)] { #[corresponds(b)] fn b() {} } } }\n"
        "other! { if #[cfg(x)] { mod hidden; } }\n"
        "cfg_if! { if #[cfg(x)] { mod not_read; } garbage }\n");
    ASSERT_TRUE(lexed.ok());
    ScanResult scan = scan_items(lexed.source);
    std::string modules;
    for (const ModuleDeclaration& module : scan.modules) {
        // The names of the enclosing inline modules come first, so `mod inner;` within `mod deep {
        // }` reads `deep::inner`.
        for (const InlineModule& outer : module.inline_modules) modules += outer.name + "::";
        modules += module.name + " ";
    }
    // All three branches of the first macro contribute, whatever their conditions. `deep` has no
    // entry of its own because it is inline, and the modules in `other!` and in the malformed
    // `cfg_if!` stay out.
    EXPECT_EQ(modules, "u w deep::inner ");
    std::string items;
    for (const AttributedItem& item : scan.items) items += item.scope + ":" + function_name(lexed.source, item.trees) + " ";
    // A `cfg_if!` adds nothing to the scope: `a` has an empty one, and `b` has just the `S` of its
    // impl.
    EXPECT_EQ(items, ":a S:b ");
    // The word `garbage` after the branch makes the whole last `cfg_if!` unread, so even its
    // well-formed first branch is noted here instead of being scanned.
    ASSERT_EQ(scan.unread_macros.size(), 2u);
    EXPECT_EQ(scan.unread_macros[0].name, "other");
    EXPECT_EQ(scan.unread_macros[0].module, "hidden");
    EXPECT_EQ(scan.unread_macros[1].name, "cfg_if");
    EXPECT_EQ(scan.unread_macros[1].module, "not_read");
}

// Only where rustc reads the file's items: a module's items (also inline
// modules, in blocks too, and cfg_if! branches), with a plain string; not
// in an impl, a trait or a body, nor a path built by another macro.
TEST(ItemScan, IncludeInModulesOnly) {
    LexResult lexed = lex(
        "include!(\"a.rs\");\n"
        "std::include!(\"b.rs\",);\n"
        "mod m { ::core::include! { r\"c.rs\" } }\n"
        "fn f() { mod n { include!(\"d.rs\"); } include!(\"no_body.rs\"); }\n"
        "cfg_if! { if #[cfg(x)] { include!(\"e.rs\"); } }\n"
        "impl S { include!(\"no_impl.rs\"); }\n"
        "trait T { include!(\"no_trait.rs\"); }\n"
        "include!(concat!(env!(\"OUT_DIR\"), \"/no.rs\"));\n"
        "include!(\"no.rs\" \"two.rs\");\n"
        "other::include!(\"no_other.rs\");\n"
        "include_str!(\"no_str.rs\");\n");
    ASSERT_TRUE(lexed.ok());
    std::string includes;
    for (const IncludedFile& include : scan_items(lexed.source).includes) includes += include.scope + ":" + include.file + " ";
    // The scope of d.rs is `f::n`: a function's name is part of it, though an include directly in
    // that function's body is not taken.
    EXPECT_EQ(includes, ":a.rs :b.rs m:c.rs f::n:d.rs :e.rs ");
}

// A macro call's body that reads as items is scanned as items of the scope
// where the call stands, marked with the calls around it; one that reads
// as no items is noted when it holds what would matter if it were read.
TEST(ItemScan, MacroBodiesReadAsItemsOrNoted) {
    struct Case {
        const char* text;
        const char* items;    // scope:function[in_macro] of each binding found
        const char* modules;  // the modules declared
        const char* notes;    // the calls noted, with what they hold
    };
    const Case cases[] = {
        {"cfg_fs! { pub mod fs; #[corresponds(a)] pub fn a() {} }", ":a[cfg_fs!] ", "fs ", ""},
        {"feature! { #![unix] #[cfg(x)] mod m { mod inner; } }", "", "m::inner ", ""},
        {"impl S { cfg_rt!(#[corresponds(b)] fn b() {}); }", "S:b[cfg_rt!] ", "", ""},
        {"a::outer! { inner! { #[corresponds(c)] fn c() {} } }", ":c[a::outer!, inner!] ", "", ""},
        {"m! { macro_rules! r { ($x:expr) => {} } #[corresponds(d)] fn d() {} }", ":d[m!] ", "", ""},
        {"m! { pub(crate) use x::y; static ref X: u8 = 1; mod n; }", "", "n ", ""},
        {"m! { pub use a::{b, c}; static S: T = T { x: 1 }; mod n; }", "", "n ", ""},
        {"println! { \"mod x;\" }", "", "", ""},  // a string, no module
        {"m! { $x:item => #[corresponds(e)] fn e() {} }", "", "", "m:attribute "},
        {"m! { #[corresponds(f)] fn #name() {} mod g; }", "", "", "m:g:attribute "},
        {"m! { if #[cfg(x)] { mod hidden; } }", "", "", "m:hidden "},
        {"m! { #[other(c)] fn c() {} mod d { } }", "", "", ""},  // nothing that matters
        {"fn f() { m! { mod in_body; } }", "", "", ""},         // not at item level
    };
    for (const Case& c : cases) {
        LexResult lexed = lex(c.text);
        ASSERT_TRUE(lexed.ok()) << c.text;
        ScanResult scan = scan_items(lexed.source);
        std::string items, modules, notes;
        for (const AttributedItem& item : scan.items) {
            items += item.scope + ":" + function_name(lexed.source, item.trees) + "[" + item.in_macro + "] ";
        }
        for (const ModuleDeclaration& module : scan.modules) {
            for (const InlineModule& outer : module.inline_modules) modules += outer.name + "::";
            modules += module.name + " ";
        }
        for (const UnreadMacro& call : scan.unread_macros) {
            notes += call.name + (call.module ? ":" + *call.module : "") + (call.attribute ? ":attribute" : "") + " ";
        }
        EXPECT_EQ(items, c.items) << c.text;
        EXPECT_EQ(modules, c.modules) << c.text;
        EXPECT_EQ(notes, c.notes) << c.text;
    }
}

TEST(ItemScan, DeepCfgIfAndCfgAttr) {
    constexpr int depth = 100000;
    std::string nested_if = repeated("cfg_if! { if #[cfg(x)] { ", depth) + "#[corresponds(x)] fn f() {}" +
                            repeated(" } }", depth);
    LexResult lexed = lex(nested_if);
    ASSERT_TRUE(lexed.ok());
    EXPECT_EQ(find_attributed_items(lexed.source).size(), 1u);

    // Each body is looked at for fragments once, however deep the calls.
    lexed = lex(repeated("m! { ", depth) + "#[corresponds(x)] fn f() {}" + repeated(" }", depth));
    ASSERT_TRUE(lexed.ok());
    EXPECT_EQ(find_attributed_items(lexed.source).size(), 1u);
    lexed = lex(repeated("m! { ", depth) + "$x #[corresponds(x)] fn f() {}" + repeated(" }", depth));
    ASSERT_TRUE(lexed.ok());
    EXPECT_EQ(find_attributed_items(lexed.source).size(), 0u);

    std::string nested_attr = "#[" + repeated("cfg_attr(x, inline, ", depth) + "corresponds(x)" +
                              repeated(")", depth) + "] fn f() {}";
    lexed = lex(nested_attr);
    ASSERT_TRUE(lexed.ok());
    std::vector<AttributedItem> items = find_attributed_items(lexed.source);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].under_cfg_attr);
    std::vector<Expansion> expansions = expand_items(lexed.source);
    ASSERT_EQ(expansions.size(), 1u);
    ASSERT_EQ(expansions[0].bindings.size(), 1u);
    EXPECT_EQ(expansions[0].bindings[0].cfg, "x");
    EXPECT_EQ(expansions[0].cfg, "x");
}

// The names a file's `use` and `extern crate` items give the attribute at
// its top level: use trees in any shape, the crate under another name, the
// paths of its attributes that reach a module's public name, and nothing for
// imports of anything else.
TEST(AttributeNames, UseTreesOfEveryShape) {
    struct Case {
        const char* text;
        AttributeNames names;  // at the file's top level, in the order found
    };
    const Case cases[] = {
        {"use corresponds::corresponds as man;", {"man"}},
        {"pub(crate) use ::corresponds::corresponds as man;", {"man"}},
        {"use corresponds::{corresponds as a, other, corresponds as b};", {"a", "b"}},
        {"use {corresponds::{{corresponds as deep}}};", {"deep"}},
        {"use corresponds::{self as c, corresponds as m};", {"c::corresponds", "m"}},
        {"use corresponds as c; use c::corresponds as through;", {"c::corresponds", "through"}},
        {"extern crate corresponds as c;", {"c::corresponds"}},
        {"use corresponds::corresponds; use corresponds::*; extern crate corresponds;", {}},
        {"use corresponds::corresponds as _;", {}},
        {"use other::corresponds as man; use corresponds::other as page; use man as again;", {}},
        {"use self::inner::man as outer; mod inner { pub use corresponds::corresponds as man; }", {"outer"}},
        {"mod inner { pub use corresponds::corresponds as man; } #[inner::man(x)] #[self::inner::man] #[crate::inner::man] "
         "#[inner::other] #[crate::man] fn f() {}",
         {"inner::man", "self::inner::man", "crate::inner::man"}},
        {"mod inner { use corresponds::corresponds as man; } #[inner::man(x)] fn f() {}", {}},
    };
    for (const Case& c : cases) {
        LexResult lexed = lex(c.text);
        ASSERT_TRUE(lexed.ok()) << c.text;
        const ScanResult scan = scan_items(lexed.source);
        std::vector<std::string> modules;  // the file's inline modules: it declares none in files
        for (const ScopeNode& scope : scan.scopes) {
            if (scope.module) modules.push_back(scope.name);
        }
        CrateNames crate;
        crate.add_file("", lexed.source.buffer(), scan.scopes, scan.uses, modules);
        const std::vector<AttributeNames> names = crate.names_in_file("", lexed.source.buffer(), scan.scopes, scan.uses);
        ASSERT_FALSE(names.empty()) << c.text;
        EXPECT_EQ(names[0], c.names) << c.text;
    }
}

TEST(StringValue, EveryEscapeOfAStringLiteralAsRustcCooksIt) {
    // The value a `#[path]` or `include!` names: a file of that name is
    // read, so an escape left out would read another file or none.
    const struct {
        std::string_view literal;
        std::optional<std::string> value;
    } cases[] = {
        {R"("plain.rs")", "plain.rs"},
        {R"("b\x41.rs")", "bA.rs"},
        {R"("\u{65e5}\u{1F600}.rs")", "\xE6\x97\xA5\xF0\x9F\x98\x80.rs"},
        {R"("\u{6_5e5}.rs")", "\xE6\x97\xA5.rs"},
        {"\"a\\\n    \t b.rs\"", "ab.rs"},  // a line continuation skips the blanks after it
        {"\"a\\\r\n b.rs\"", "ab.rs"},
        {R"("q\"\\\'\n\t\r\0")", std::string("q\"\\'\n\t\r\0", 8)},
        {R"(r#"a\x41"#)", "a\\x41"},
        {R"("\x80")", std::nullopt},  // not a character
        {R"("\u{D800}")", std::nullopt},
        {R"("\u{110000}")", std::nullopt},
        {R"("\u{}")", std::nullopt},
        {R"("\q")", std::nullopt},
        {R"(b"x")", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(string_value(c.literal), c.value) << c.literal;
}

}  // namespace
}  // namespace corresponds::standalone
