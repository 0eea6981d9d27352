// The game's narrow string literals are cp932 at run time, as its data files are.
#include <gtest/gtest.h>

#include <cstring>

TEST(Encoding, JapaneseLiteralsAreCp932) {
    // "表" is the classic case: its second byte is 0x5C, the backslash.
    const char* hyou = "表";
    ASSERT_EQ(std::strlen(hyou), 2u);
    EXPECT_EQ(static_cast<unsigned char>(hyou[0]), 0x95);
    EXPECT_EQ(static_cast<unsigned char>(hyou[1]), 0x5C);

    const char* face = "ＭＳ ゴシック";
    const unsigned char expected[] = {0x82, 0x6C, 0x82, 0x72, 0x20, 0x83, 0x53, 0x83, 0x56, 0x83, 0x62, 0x83, 0x4E};
    ASSERT_EQ(std::strlen(face), sizeof expected);
    EXPECT_EQ(std::memcmp(face, expected, sizeof expected), 0);
}
