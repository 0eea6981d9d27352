#include <gtest/gtest.h>

#include <string>

#include "Platform/TextCodec.h"

namespace {

std::string Utf8Text(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

TEST(Cp932ToUtf8, ConvertsJapaneseBytes) {
    // "日本語テキスト" in cp932.
    const std::string cp932 = "\x93\xFA\x96\x7B\x8C\xEA\x83\x65\x83\x4C\x83\x58\x83\x67";
    EXPECT_EQ(Platform::Cp932ToUtf8(cp932), Utf8Text(u8"日本語テキスト"));
}

TEST(Cp932ToUtf8, ConvertsTheGamesOwnLiterals) {
    // Narrow literals of this build are cp932, as the game's messages are.
    EXPECT_EQ(Platform::Cp932ToUtf8("パラメーターが異常です"), Utf8Text(u8"パラメーターが異常です"));
    // The second byte of 表 is a backslash in ASCII; it must not be taken alone.
    EXPECT_EQ(Platform::Cp932ToUtf8("\x95\x5C"), Utf8Text(u8"表"));
    EXPECT_EQ(Platform::Cp932ToUtf8("ASSERT : 12"), "ASSERT : 12");
    EXPECT_EQ(Platform::Cp932ToUtf8(""), "");
}

TEST(Cp932ToUtf8, ReplacesInvalidBytesAndGoesOn) {
    const std::string replacement = Utf8Text(u8"\uFFFD");
    // A lead byte cut off at the end.
    EXPECT_EQ(Platform::Cp932ToUtf8("ab\x81"), "ab" + replacement);
    // A byte cp932 does not use, followed by good text.
    EXPECT_EQ(Platform::Cp932ToUtf8("\xA0" "\x88\x9F"), replacement + Utf8Text(u8"亜"));
}

TEST(Utf8ToCp932, RoundTripsAndReplacesWhatCp932CannotHold) {
    EXPECT_EQ(Platform::Utf8ToCp932(Utf8Text(u8"星の軌道")), std::string("星の軌道"));
    // Kept out of the check macro: its spelled-out text would have to be cp932 as well.
    const std::string emoji = Utf8Text(u8"a😀b");
    EXPECT_EQ(Platform::Utf8ToCp932(emoji), "a?b");
    EXPECT_EQ(Platform::Utf8ToCp932("a\xC3"), "a?");
    EXPECT_EQ(Platform::Cp932ToUtf8(Platform::Utf8ToCp932(Utf8Text(u8"ルートフォルダ設定"))), Utf8Text(u8"ルートフォルダ設定"));
}

}  // namespace
