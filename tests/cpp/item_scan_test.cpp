// Finding attributed items at depth: nesting far beyond any real file is
// scanned without recursion, and the items are found in file order.
#include <gtest/gtest.h>

#include <string>

#include "standalone/item_scan.hpp"
#include "standalone/lexer.hpp"

namespace corresponds::standalone {
namespace {

std::string repeated(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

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
        std::string text = "fn f() { " + repeated(c.open, depth) + " #[corresponds(x)] fn g() {} " +
                           repeated(c.close, depth) + " }";
        LexResult lexed = lex(text);
        ASSERT_TRUE(lexed.ok()) << c.name;
        std::vector<AttributedItem> items = find_attributed_items(lexed.source);
        // Inside parentheses no item can stand.
        EXPECT_EQ(items.size(), c.open == "(" ? 0u : 1u) << c.name;
    }
}

TEST(ItemScan, OuterBeforeInnerInFileOrder) {
    LexResult lexed = lex(
        "#[corresponds(a)] fn a() { #[corresponds(b)] fn b() {} }\n"
        "impl X { #[corresponds(c)] fn c() { #[corresponds(d)] fn d() {} } }\n"
        "#[corresponds(e)] fn e() {}");
    ASSERT_TRUE(lexed.ok());
    std::string order;
    for (const AttributedItem& item : find_attributed_items(lexed.source)) {
        order += function_name(lexed.source, item.trees);
    }
    EXPECT_EQ(order, "abcde");
}

}  // namespace
}  // namespace corresponds::standalone
