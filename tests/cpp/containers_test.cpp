// The core's own containers: appending a range of the same container, which
// growing would free before it is read.
#include <gtest/gtest.h>

#include <string>

#include "containers.hpp"

namespace corresponds {
namespace {

TEST(Containers, AppendingItselfWhileGrowing) {
    Vec<std::string> words;
    words.push_back("a-long-enough-word-to-live-on-the-heap");
    words.push_back("b-long-enough-word-to-live-on-the-heap");
    for (int round = 0; round < 5; ++round) words.append(words.begin(), words.end());
    ASSERT_EQ(words.size(), 64u);
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i], i % 2 ? "b-long-enough-word-to-live-on-the-heap" : "a-long-enough-word-to-live-on-the-heap");
    }
    Text text(Str("abc"));
    for (int round = 0; round < 4; ++round) text.append(text.view());
    std::string expected;
    for (int i = 0; i < 16; ++i) expected += "abc";
    EXPECT_EQ(std::string(text.data(), text.size()), expected);
}

}  // namespace
}  // namespace corresponds
