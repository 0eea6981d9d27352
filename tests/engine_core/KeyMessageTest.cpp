// The key messages of the window: input-script keys and a test's keys become Windows
// virtual-key codes by their place on a JIS keyboard, queued in order, bounded, and the headless
// core has a window handle the input method takes a context of.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "CorePtr.h"
#include "Engine/Headless.h"
#include "Platform/Ime.h"
#include "input/KeyMessages.h"

namespace {

using namespace Engine;

// Checks how key codes turn into window key messages, when and in which order these are queued,
// and what a full queue keeps. Keys come from script events or from SetKey, and the tests call
// RunFrame before looking for messages. Drain pops until PopKeyMessage returns false, so it
// empties the queue as it reads, and the next Drain sees only what was posted since.
std::vector<std::pair<s32, bool>> Drain(ICore* core) {
    std::vector<std::pair<s32, bool>> out;
    KeyMessage message{};
    while (core->PopKeyMessage(&message)) out.emplace_back(message.virtualKey, message.down);
    return out;
}

TEST(KeyMessages, DirectInputCodesNameTheirPlaceOnAJisBoard) {
    // A virtual key of 0 means the code has no message. That holds for 0x01 and 0xC8, and also for
    // codes outside 0 to 0xFF, such as -1 and 0x100. Two codes may share one key: 0x2A and 0x36
    // both give 16.
    const struct {
        s32 code, virtualKey;
    } cases[] = {
        {0x1E, 'A'}, {0x2C, 'Z'}, {0x02, '1'}, {0x0B, '0'}, {0x52, 96},  {0x49, 105}, {0x37, 106},
        {0x4E, 107}, {0x4A, 109}, {0x53, 110}, {0xB5, 111}, {0x0C, 189}, {0x0D, 222}, {0x7D, 220},
        {0x1A, 192}, {0x1B, 219}, {0x27, 187}, {0x28, 186}, {0x2B, 221}, {0x33, 188}, {0x34, 190},
        {0x35, 191}, {0x73, 226}, {0x2A, 16},  {0x36, 16},  {0x1C, 13},  {0x39, 32},  {0xCB, 37},
        {0xCD, 39},  {0x0E, 8},   {0xD3, 46},  {0x01, 0},   {0xC8, 0},   {-1, 0},     {0x100, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualKeyOfKeyCode(c.code), c.virtualKey) << std::hex << c.code;
}

TEST(KeyMessages, ScriptKeysArePostedInOrderAtTheirFrame) {
    Headless::Options options;
    std::string error;
    ASSERT_TRUE(Headless::ParseInputScript("1 0 0x1E down\n1 0 0x2A down\n2 0 0x1E up\n2 1 0x01 down\n"
                                           "3 0 0x2A up\n",
                                           options.input, error))
        << error;
    CorePtr core(Headless::CreateCore(options));
    core->RunFrame(1);
    EXPECT_TRUE(Drain(core.get()).empty());
    core->RunFrame(1);
    // Both keys belong to frame 1 and come out in the order of their script lines.
    EXPECT_EQ(Drain(core.get()), (std::vector<std::pair<s32, bool>>{{'A', true}, {16, true}}));
    core->RunFrame(1);
    EXPECT_EQ(Drain(core.get()), (std::vector<std::pair<s32, bool>>{{'A', false}})) << "Escape has no message";
    core->RunFrame(1);
    EXPECT_EQ(Drain(core.get()), (std::vector<std::pair<s32, bool>>{{16, false}}));
}

TEST(KeyMessages, ATestsKeysPostOnlyTheirChangesAndTheQueueKeepsTheNewest) {
    CorePtr core(Headless::CreateCore({}));
    Headless::SetKey(core.get(), 0, 0x02, true);
    Headless::SetKey(core.get(), 0, 0x02, true);
    core->RunFrame(1);
    EXPECT_EQ(Drain(core.get()), (std::vector<std::pair<s32, bool>>{{'1', true}})) << "a key set again posts nothing";

    // Even steps press and odd ones release, so each SetKey is a change and posts a message.
    // Nothing is drained meanwhile, so ten messages more than the queue holds are posted and the
    // ten oldest must go. The last step is kCapacity + 9, odd for an even capacity, hence the
    // release expected at the back.
    for (s32 i = 0; i < s32(KeyMessageQueue::kCapacity) + 10; ++i) {
        Headless::SetKey(core.get(), 0, 0x1E, i % 2 == 0);
        core->RunFrame(1);
    }
    const auto left = Drain(core.get());
    ASSERT_EQ(left.size(), KeyMessageQueue::kCapacity);
    EXPECT_EQ(left.back(), std::make_pair(s32('A'), false)) << "the newest is kept";
}

TEST(KeyMessages, TheHeadlessWindowHasAnInputMethodContext) {
    CorePtr core(Headless::CreateCore({}));
    void* window = core->GetWindowHandle();
    // An assertion rather than an expectation, so that a null handle ends the test before it
    // reaches ImmGetContext.
    ASSERT_NE(window, nullptr);
    EXPECT_NE(ImmGetContext(static_cast<HWND>(window)), nullptr);
}

}  // namespace
