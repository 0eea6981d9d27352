/*
 * Pins down the edges of the path helpers. GetCurrentDirectoryA returns the length without the
 * terminator when the path fits, and the size including it when it does not; AppendPathSeparator
 * changes the buffer only if the separator still leaves room for the terminator.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "Platform/FileSystem.h"

namespace {

TEST(GetCurrentDirectory, FillsABufferThatFitsAndReturnsTheLengthWithoutTerminator) {
    const std::string cwd = std::filesystem::current_path().string();
    char buffer[4096];
    const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    EXPECT_EQ(length, cwd.size());
    EXPECT_EQ(std::string(buffer), cwd);
}

TEST(GetCurrentDirectory, TooSmallABufferGetsTheNeededSizeAndStaysUntouched) {
    const std::string cwd = std::filesystem::current_path().string();
    // For a current directory of "/a/b" this is 5: a buffer of 5 succeeds and returns 4, one of 4
    // fails and returns 5, so a result below the buffer size means success.
    const auto needed = static_cast<DWORD>(cwd.size() + 1);

    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), needed);

    char buffer[4096];
    // The filler shows which bytes the call wrote.
    std::memset(buffer, 'x', sizeof buffer);
    // One byte short: the terminator would not fit.
    EXPECT_EQ(GetCurrentDirectoryA(needed - 1, buffer), needed);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(buffer[needed - 1], 'x');

    // Exactly enough.
    EXPECT_EQ(GetCurrentDirectoryA(needed, buffer), needed - 1);
    EXPECT_EQ(buffer[needed - 1], '\0');
    EXPECT_EQ(buffer[needed], 'x');
}

TEST(AppendPathSeparator, AddsOneSeparatorWhenThereIsRoom) {
    char path[8] = "/a/b";
    EXPECT_TRUE(Platform::AppendPathSeparator(path, sizeof path));
    EXPECT_STREQ(path, "/a/b/");
    // Already ends with one: not doubled.
    EXPECT_TRUE(Platform::AppendPathSeparator(path, sizeof path));
    EXPECT_STREQ(path, "/a/b/");
}

TEST(AppendPathSeparator, APathThatLeavesNoRoomStaysWithoutIt) {
    char full[6] = "/abcd";  // five characters and the terminator fill the buffer
    EXPECT_FALSE(Platform::AppendPathSeparator(full, sizeof full));
    EXPECT_STREQ(full, "/abcd");

    // With no terminator in the array, the search for the end has to stop at the given size.
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_FALSE(Platform::AppendPathSeparator(unterminated, sizeof unterminated));
    EXPECT_EQ(unterminated[3], 'd');
}

TEST(ExecutableDir, IsTheFolderOfThisProgram) {
    const std::string dir = Platform::GetExecutableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // Ties the test to the program's file name: renaming the test_platform target breaks it.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir) / "test_platform"));
}

}  // namespace
