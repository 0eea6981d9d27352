/*
 * Checks that wsprintfA formats like printf and returns the length without the terminator, and
 * that it cuts its output at kWsprintfLimit bytes although it is given no buffer size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/Format.h"

namespace {

TEST(Wsprintf, FormatsLikePrintfAndReturnsTheLength) {
    char buffer[kWsprintfLimit];
    EXPECT_EQ(wsprintfA(buffer, "%1d. %s\n", 3, "abc"), 7);
    EXPECT_STREQ(buffer, "3. abc\n");
}

TEST(Wsprintf, NeverWritesPastTheWindowsLimit) {
    // The bytes past the limit still belong to the array, so a write one too far shows as a
    // changed 'x'.
    char buffer[kWsprintfLimit * 2];
    std::memset(buffer, 'x', sizeof buffer);
    const std::string longText(3000, 'a');

    EXPECT_EQ(wsprintfA(buffer, "%s", longText.c_str()), kWsprintfLimit - 1);
    EXPECT_EQ(std::strlen(buffer), static_cast<std::size_t>(kWsprintfLimit - 1));
    EXPECT_EQ(buffer[kWsprintfLimit - 1], '\0');
    EXPECT_EQ(buffer[kWsprintfLimit], 'x');
}

TEST(Wsprintf, ExactlyAtTheLimitKeepsEveryCharacter) {
    char buffer[kWsprintfLimit];
    const std::string text(kWsprintfLimit - 1, 'b');
    EXPECT_EQ(wsprintfA(buffer, "%s", text.c_str()), kWsprintfLimit - 1);
    EXPECT_EQ(std::string(buffer), text);
}

}  // namespace
