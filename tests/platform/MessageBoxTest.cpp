/*
 * Checks the two ways MessageBoxA answers: without a hook it writes "[caption] text" to standard
 * error and returns IDOK, and with one it returns the hook's answer. The text is converted from
 * cp932 to UTF-8 in both cases. Hooks are plain functions, so the recording one reports through
 * g_shown, which is cleared before each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/MessageBox.h"

namespace {

struct ShownBox {
    HWND owner = nullptr;
    std::string caption;
    std::string text;
    UINT type = 0;
    int calls = 0;
};
ShownBox g_shown;

int RecordingHook(HWND owner, const char* caption, const char* text, UINT type) {
    // The old count is read before the assignment replaces the struct, so calls keeps growing
    // while the other fields show the latest box.
    g_shown = {owner, caption, text, type, g_shown.calls + 1};
    // Differs from the IDOK given without a hook, so the test can tell whose answer came back.
    return IDCANCEL;
}

int FailingHook(HWND, const char*, const char*, UINT) {
    // Zero is no button: it says that no box was shown, and MessageBoxA falls back to IDOK.
    return 0;
}

class MessageBoxTest : public testing::Test {
protected:
    void SetUp() override { g_shown = {}; }
    void TearDown() override { Platform::SetMessageBoxHook(nullptr); }
};

TEST_F(MessageBoxTest, WritesCaptionAndTextAsUtf8OnStandardError) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, "構築失敗\r\n", "err", MB_ICONSTOP), IDOK);
    const std::string written = testing::internal::GetCapturedStderr();
    // The trailing "\r\n" of the text comes out as a single "\n".
    EXPECT_EQ(written, reinterpret_cast<const char*>(u8"[err] 構築失敗\n"));
}

TEST_F(MessageBoxTest, AHookShowsTheBoxWithUtf8TextAndItsAnswerIsReturned) {
    EXPECT_EQ(Platform::SetMessageBoxHook(RecordingHook), nullptr);
    HWND window = reinterpret_cast<HWND>(0x1234);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(window, "ポインタがNULLです", "ERROR", MB_ICONSTOP), IDCANCEL);
    // Ends the capture, which must happen before the next one starts, since gtest allows one at a
    // time.
    testing::internal::GetCapturedStderr();

    EXPECT_EQ(g_shown.calls, 1);
    EXPECT_EQ(g_shown.owner, window);
    EXPECT_EQ(g_shown.caption, "ERROR");
    EXPECT_EQ(g_shown.text, reinterpret_cast<const char*>(u8"ポインタがNULLです"));
    EXPECT_EQ(g_shown.type, MB_ICONSTOP);

    EXPECT_EQ(Platform::SetMessageBoxHook(FailingHook), RecordingHook);
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(window, nullptr, nullptr, MB_OK), IDOK);  // no box shown: plain OK
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[] \n");
}

}  // namespace
