// The core's own containers: appending a range of the same container, which
// growing would free before it is read.
#include <gtest/gtest.h>

#include <cstdint>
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

// Values that copy as bytes are appended, moved and zeroed as blocks; the
// others one by one. Both keep every value through growing and resizing.
struct Record {
    uint8_t kind;
    uint32_t first, second;
};

TEST(Containers, BlocksAndValuesSurviveGrowingAndResizing) {
    Vec<Record> records;
    for (uint32_t i = 0; i < 100; ++i) records.push_back(Record{uint8_t(i % 7), i, 3 * i});
    records.append(records.begin() + 10, records.begin() + 20);
    records.resize(140);
    ASSERT_EQ(records.size(), 140u);
    for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(records[i].second, 3 * i);
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(records[100 + i].first, 10 + i);
    for (uint32_t i = 110; i < 140; ++i) {
        EXPECT_EQ(records[i].kind, 0);
        EXPECT_EQ(records[i].first, 0u);
        EXPECT_EQ(records[i].second, 0u);
    }
    records.resize(5);
    records.resize(6);
    EXPECT_EQ(records[4].first, 4u);
    EXPECT_EQ(records[5].first, 0u);

    Vec<std::string> words;
    for (int i = 0; i < 20; ++i) words.push_back(std::string(40, char('a' + i)));
    words.resize(30);
    EXPECT_EQ(words[19], std::string(40, 't'));
    EXPECT_EQ(words[29], "");
    words.resize(2);
    EXPECT_EQ(words[1], std::string(40, 'b'));
}

}  // namespace
}  // namespace corresponds
