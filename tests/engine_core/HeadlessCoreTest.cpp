// The headless core: deterministic clock, frame limit, end request and scripted input.
#include <gtest/gtest.h>

#include "CorePtr.h"
#include "Engine/Headless.h"

namespace {

using namespace Engine;

// Steps a headless core frame by frame and checks its clock, frame limit, quit request, scripted
// and directly set input, and cursor repeat. A test gets its core from MakeCore, passing options
// when it needs a frame limit or scripted events. It then calls RunFrame and, after each step,
// Update on a player input before reading button states. Player inputs are handed back with
// Release at the end of a test, while a CorePtr holds the core. The script parser tests need no
// core at all.
TEST(HeadlessClock, FrameNEndsAtNTimes1000Over60Truncated) {
    CorePtr core = MakeCore();
    EXPECT_EQ(core->GetTimeMs(), 0u);
    // Each time is frame * 1000 / 60 with the fraction cut: frame 59 gives 983.33 and so 983,
    // frame 61 gives 1016.67 and so 1016. A clock that added a truncated 16 ms per frame would
    // stand at 960 on frame 60, which the later rows catch.
    const struct { u32 frame, ms; } table[] = {{1, 16}, {2, 33}, {3, 50}, {59, 983}, {60, 1000}, {61, 1016}};
    u32 frame = 0;
    for (const auto& row : table) {
        // The frame count carries over from row to row, so the table must stay in ascending order;
        // going from row 3 to row 59 takes 56 steps.
        while (frame < row.frame) {
            ASSERT_NE(core->RunFrame(1), 0);
            ++frame;
        }
        EXPECT_EQ(core->GetFrameCount(), row.frame);
        EXPECT_EQ(core->GetTimeMs(), row.ms) << "frame " << row.frame;
    }
}

TEST(HeadlessClock, FrameLimitEndsTheLoop) {
    Headless::Options options;
    options.frameLimit = 3;
    CorePtr core = MakeCore(options);
    EXPECT_NE(core->RunFrame(1), 0);
    EXPECT_NE(core->RunFrame(1), 0);
    EXPECT_NE(core->RunFrame(1), 0);
    // The refused fourth step returns zero and is not counted, so the frame count stays at 3.
    EXPECT_EQ(core->RunFrame(1), 0);
    EXPECT_EQ(core->GetFrameCount(), 3u);
}

TEST(HeadlessClock, EndRequestMakesTheNextFrameStepReturnZero) {
    CorePtr core = MakeCore();
    EXPECT_NE(core->RunFrame(1), 0);
    // The result is dropped; the call matters for its effect, as the core reports a quit request
    // after it.
    core->GetCoreValue();
    EXPECT_TRUE(Headless::IsQuitRequested(core.get()));
    EXPECT_EQ(core->RunFrame(1), 0);
    EXPECT_EQ(core->GetFrameCount(), 1u);
}

constexpr s32 kKeyZ = 0x2C;
constexpr s32 kKeyDown = 0xD0;

TEST(HeadlessInput, PushedOnlyInTheFrameOfThePressThenHeldThenReleased) {
    Headless::Options options;
    // An event holds frame, player, key code and down. Frames count from 0 at the first RunFrame,
    // so the press at frame 1 shows in the second expected row and the release at frame 4 in the
    // fifth.
    options.input = {{1, 0, kKeyZ, true}, {4, 0, kKeyZ, false}};
    CorePtr core = MakeCore(options);
    IPlayerInput* input = core->CreatePlayerInput(0, 30, 3);
    input->MapKey(0x10, kKeyZ);

    struct Row { s32 held, pushed, released; };
    const Row expected[] = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    for (size_t frame = 0; frame < std::size(expected); ++frame) {
        core->RunFrame(1);
        // Update has to follow RunFrame, so that the states read below belong to the frame just
        // stepped.
        input->Update();
        EXPECT_EQ(input->GetButtonState(kStateHeld, 0x10), expected[frame].held) << "frame " << frame;
        EXPECT_EQ(input->GetButtonState(kStatePushed, 0x10), expected[frame].pushed) << "frame " << frame;
        EXPECT_EQ(input->GetButtonState(kStateReleased, 0x10), expected[frame].released) << "frame " << frame;
    }
    input->Release();
}

TEST(HeadlessInput, EachPlayerSeesOnlyItsOwnScriptedKeys) {
    Headless::Options options;
    // Both players map the same key to the same button, so only the player number in the event,
    // here 1, can tell them apart.
    options.input = {{0, 1, kKeyZ, true}};
    CorePtr core = MakeCore(options);
    IPlayerInput* p0 = core->CreatePlayerInput(0, 30, 3);
    IPlayerInput* p1 = core->CreatePlayerInput(1, 30, 3);
    p0->MapKey(0x10, kKeyZ);
    p1->MapKey(0x10, kKeyZ);
    core->RunFrame(1);
    p0->Update();
    p1->Update();
    EXPECT_EQ(p0->GetButtonState(kStateHeld, 0x10), 0);
    EXPECT_EQ(p1->GetButtonState(kStateHeld, 0x10), 1);
    p0->Release();
    p1->Release();
}

TEST(HeadlessInput, JoypadButtonsAndAxesDriveMappedButtons) {
    CorePtr core = MakeCore();
    IPlayerInput* input = core->CreatePlayerInput(0, 30, 3);
    input->MapJoystickButton(0x13, 3);
    input->MapAxisA(0, 0, 0);
    input->MapAxisB(0, 0, 1);
    Headless::SetJoyButton(core.get(), 0, 3, true);
    // Negative on axis 0 must read as left and positive on axis 1 as down, while the opposite
    // directions stay 0.
    Headless::SetJoyAxis(core.get(), 0, 0, -1.0f);
    Headless::SetJoyAxis(core.get(), 0, 1, 0.9f);
    core->RunFrame(1);
    input->Update();
    EXPECT_EQ(input->GetButtonState(kStateHeld, 0x13), 1);
    EXPECT_EQ(input->GetButtonState(kStateHeld, kButtonLeft), 1);
    EXPECT_EQ(input->GetButtonState(kStateHeld, kButtonRight), 0);
    EXPECT_EQ(input->GetButtonState(kStateHeld, kButtonDown), 1);
    EXPECT_EQ(input->GetButtonState(kStateHeld, kButtonUp), 0);
    input->Release();
}

TEST(HeadlessInput, CursorRepeatMovesOnPressThenAfterDelayEveryIntervalAndWraps) {
    CorePtr core = MakeCore();
    IPlayerInput* input = core->CreatePlayerInput(0, 30, 3);
    input->MapKey(kButtonDown, kKeyDown);
    s32 cursor = 0;
    // One SetKey is enough for the whole run: the key stays down in later frames until it is set
    // again.
    Headless::SetKey(core.get(), 0, kKeyDown, true);
    std::vector<u32> movedFrames;
    for (u32 frame = 1; frame <= 40; ++frame) {
        core->RunFrame(1);
        input->Update();
        // The call moves the cursor in place and tells by its result whether it did, so it is made
        // once per frame, after Update.
        if (input->RepeatCursorV(0, &cursor, 3) != kCursorNotMoved) {
            movedFrames.push_back(frame);
        }
    }
    // With the 30 and 3 given to CreatePlayerInput, the press moves at frame 1, the first repeat
    // comes at 30 + 3 = 33, and further ones every 3 frames. The next would be 42, past the end of
    // the loop.
    EXPECT_EQ(movedFrames, (std::vector<u32>{1, 33, 36, 39}));
    EXPECT_EQ(cursor, 4 % 3);  // four steps down a three-row list wrap once
    input->Release();
}

TEST(HeadlessInput, CursorRepeatWrapsBackwardsFromTheFirstRow) {
    CorePtr core = MakeCore();
    IPlayerInput* input = core->CreatePlayerInput(0, 30, 3);
    input->MapKey(kButtonUp, 0xC8);
    s32 cursor = 0;
    Headless::SetKey(core.get(), 0, 0xC8, true);
    core->RunFrame(1);
    input->Update();
    EXPECT_NE(input->RepeatCursorV(0, &cursor, 11), kCursorNotMoved);
    // One step up from row 0 of 11 rows lands on the last row, 10, not on -1.
    EXPECT_EQ(cursor, 10);
    input->Release();
}

TEST(InputScript, ParsesEventsAndComments) {
    std::vector<Headless::InputEvent> events;
    std::string error;
    // The comment and the blank line yield no events, and the hex digits of a key code may be in
    // either case.
    ASSERT_TRUE(Headless::ParseInputScript("# boot, then decide\n10 0 0x2C down\n\n12 1 0xd0 up\n", events, error))
        << error;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, 10u);
    EXPECT_EQ(events[0].player, 0);
    EXPECT_EQ(events[0].keyCode, 0x2C);
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[1].player, 1);
    EXPECT_EQ(events[1].keyCode, 0xD0);
    EXPECT_FALSE(events[1].down);
}

TEST(InputScript, RefusesMalformedLinesNamingTheLine) {
    // The faults in order: a key code without 0x, a player other than 0 or 1, a frame that is no
    // number, an unknown state word, an extra word, a negative frame, and a key code above 0xFF.
    const char* bad[] = {"1 0 2C down", "1 2 0x2C down", "x 0 0x2C down", "1 0 0x2C pressed",
                         "1 0 0x2C down extra", "-1 0 0x2C down", "1 0 0x1FF down"};
    for (const char* line : bad) {
        std::vector<Headless::InputEvent> events;
        std::string error;
        // The good comment line in front puts the bad one second, which shows that lines are
        // counted from 1 and that comment lines count too.
        EXPECT_FALSE(Headless::ParseInputScript(std::string("# ok\n") + line + "\n", events, error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST(HeadlessMouse, RestsWithNoButtonsAndNoMovement) {
    CorePtr core = MakeCore();
    core->RunFrame(1);
    IMouseInput* mouse = core->GetMouse();
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->GetLeftButton(), kMouseFree);
    EXPECT_EQ(mouse->GetMoveX(), 0);
    EXPECT_EQ(mouse->GetWheel(), 0);
}

}  // namespace
