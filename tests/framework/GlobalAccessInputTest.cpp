// The input and sound helpers of cGlobalAccess on a headless core: button masks through the
// key configuration, the decide and cancel tests, cursor repeat with wrap, the round-robin
// system sounds, and the fade and screen-mode forwards.
#include <gtest/gtest.h>

#include <vector>

#include "Core/ScreenController.h"
#include "FrameworkFakes.h"
#include "GlobalAccess.h"
#include "support/FatalCatcher.h"
#include "vant/cVant_Mgr.h"

namespace {

using ::testing::_;
using ::testing::InSequence;
using ::testing::NiceMock;
using ::testing::Return;

// These are the state argument of GetButtonBits. In these tests a key reads as pushed in the frame
// it goes down, as held in the next one and as released in the frame it comes up.
constexpr s32 kHeld = 1;
constexpr s32 kPushed = 2;
constexpr s32 kReleased = 3;

// Player 1's keys for buttons 0x10, 0x12 and down.
constexpr s32 kKeySlash = 0x35;
constexpr s32 kKeyPad2 = 0x50;

class GlobalAccessInputTest : public ::testing::Test {
protected:
    // The options have to arrive here because TestApp creates its core in its constructor. Slots 1
    // to 3 then get the mocks, with slot and array index equal, so sounds[0] stays unused.
    explicit GlobalAccessInputTest(const Engine::Headless::Options& options = {}) : app(options) {
        for (s32 slot = 1; slot <= 3; ++slot) {
            *Manager()->GetSoundSlot(slot) = &sounds[slot];
        }
    }
    ~GlobalAccessInputTest() override {
        for (s32 slot = 1; slot <= 3; ++slot) {
            *Manager()->GetSoundSlot(slot) = nullptr;  // the mocks are not the manager's to release
        }
    }

    cVant_Mgr* Manager() { return app.GetGameManager(); }
    cKeyConfig* Keys() { return Manager()->GetKeyConfig(); }

    // Sets the keys and steps one frame, so the push is visible to calls made before the next
    // StepFrame. The keys stay down until ReleaseAll.
    void Press(s32 player, std::initializer_list<s32> keys) {
        for (s32 key : keys) Engine::Headless::SetKey(app.Core(), player, key, true);
        app.StepFrame();
    }
    void ReleaseAll(s32 player, std::initializer_list<s32> keys) {
        for (s32 key : keys) Engine::Headless::SetKey(app.Core(), player, key, false);
        app.StepFrame();
    }

    // Members are destroyed in reverse order, so the application goes first while the mocks are
    // still alive.
    NiceMock<MockSound> sounds[4];  // declared first: they outlive the application
    TestApp app;
};

TEST_F(GlobalAccessInputTest, ButtonMaskFollowsEachPlayersOwnKeyConfiguration) {
    struct Row {
        const char* what;
        s32 player;
        std::vector<s32> keys;
        s32 remapPad, remapAction, remapButton;  // remapPad < 0: default map
        u32 expected;
    };
    // The bits from 0x10 up stand for actions, not buttons. With action 0 moved to button 0x11, X
    // sets 0x10 for action 0 and also 0x20, because action 1 is still on 0x11 by default. Up is
    // 0x04 and down is 0x08, so decide and up together give 0x14.
    const Row rows[] = {
        {"decide and up", 0, {kKeyZ, kKeyUp}, -1, 0, 0, 0x14},
        {"two sideways at once", 0, {kKeyX, kKeyLeft, kKeyRight}, -1, 0, 0, 0x20 | 0x01 | 0x02},
        {"button 2 and down", 0, {kKeyC, kKeyDown}, -1, 0, 0, 0x40 | 0x08},
        {"player 1's own keys", 1, {kKeyComma, kKeyPad2}, -1, 0, 0, 0x10 | 0x08},
        {"pad 0 action 0 on button 0x11", 0, {kKeyX}, 0, 0, 0x11, 0x10 | 0x20},
        {"pad 1 action 0 on button 0x12", 1, {kKeySlash}, 1, 0, 0x12, 0x10 | 0x40},
    };
    for (const Row& row : rows) {
        // The remap of an earlier row would otherwise stay in force for the rows after it.
        Keys()->SetDefaults();
        if (row.remapPad >= 0) Keys()->m_nCode[row.remapPad][row.remapAction] = row.remapButton;
        for (s32 key : row.keys) Engine::Headless::SetKey(app.Core(), row.player, key, true);
        app.StepFrame();
        EXPECT_EQ(cGlobalAccess::GetButtonBits(kPushed, row.player), row.expected) << row.what;
        // 1 - player is the other player, whose mask must stay empty.
        EXPECT_EQ(cGlobalAccess::GetButtonBits(kPushed, 1 - row.player), 0u) << row.what;
        app.StepFrame();
        EXPECT_EQ(cGlobalAccess::GetButtonBits(kHeld, row.player), row.expected) << row.what;
        EXPECT_EQ(cGlobalAccess::GetButtonBits(kPushed, row.player), 0u) << row.what;
        // Letting go of the keys checks the released state and also leaves the keyboard clear for
        // the next row.
        for (s32 key : row.keys) Engine::Headless::SetKey(app.Core(), row.player, key, false);
        app.StepFrame();
        EXPECT_EQ(cGlobalAccess::GetButtonBits(kReleased, row.player), row.expected) << row.what;
        EXPECT_EQ(cGlobalAccess::GetButtonBits(kHeld, row.player), 0u) << row.what;
    }
}

TEST_F(GlobalAccessInputTest, DecideAndCancelReadPadZerosEntriesForEveryPlayer) {
    // The two pads get different decide buttons so that the test can tell which entry is read.
    // Player 1's comma is button 0x10 and matches only pad 1's entry, so it must not decide; the
    // period is button 0x11 and matches pad 0's, so it must.
    Keys()->m_nCode[0][0] = 0x11;  // pad 0 decides with button 0x11
    Keys()->m_nCode[1][0] = 0x10;  // pad 1's own entry is never read
    EXPECT_CALL(sounds[kSystemSoundDecide], Play(0, 0)).Times(1);
    EXPECT_CALL(sounds[kSystemSoundCancel], Play(_, _)).Times(1);

    Press(1, {kKeyComma});  // player 1's button 0x10
    EXPECT_FALSE(cGlobalAccess::DecidePressed(1));
    ReleaseAll(1, {kKeyComma});

    Press(1, {kKeyPeriod});  // player 1's button 0x11
    EXPECT_TRUE(cGlobalAccess::DecidePressed(1));
    EXPECT_TRUE(cGlobalAccess::CancelPressed(1));  // pad 0's cancel entry is 0x11 as well
    app.StepFrame();
    EXPECT_FALSE(cGlobalAccess::DecidePressed(1));  // held is not pushed
}

TEST_F(GlobalAccessInputTest, PlayerWithoutInputGetsNothingAndHearsNothing) {
    // Player 1 remains a valid number with no input behind it, so the helpers answer 0 or false
    // and leave the cursor alone. Player 2 is out of range, and that is a fatal stop.
    app.RemoveInput(1);
    EXPECT_CALL(sounds[kSystemSoundCursor], Play(_, _)).Times(0);
    EXPECT_CALL(sounds[kSystemSoundDecide], Play(_, _)).Times(0);
    s32 cursor = 3;
    EXPECT_EQ(cGlobalAccess::GetButtonBits(kHeld, 1), 0u);
    EXPECT_FALSE(cGlobalAccess::DecidePressed(1));
    EXPECT_FALSE(cGlobalAccess::CancelPressed(1));
    EXPECT_EQ(cGlobalAccess::CursorRepeatA(1, &cursor, 11), 0);
    EXPECT_EQ(cGlobalAccess::CursorRepeatD(1, &cursor, 11), 0);
    EXPECT_EQ(cursor, 3);

    // While this object is in scope a fatal stop arrives as a FatalError exception, which
    // EXPECT_THROW can catch.
    ScopedFatalThrow fatal;
    EXPECT_THROW(cGlobalAccess::GetButtonBits(kHeld, 2), FatalError);
}

// Scripted keys of player 0: up at frame 0, down at frame 2 (a wrap each), then down held from
// frame 4 on (the first repeat 30 frames later, then every 3 frames).
Engine::Headless::Options CursorScript() {
    Engine::Headless::Options options;
    // Each entry is frame, player, key and whether it goes down. The last press has no matching
    // release, so down stays held to the end of the test.
    options.input = {{0, 0, kKeyUp, true},   {1, 0, kKeyUp, false}, {2, 0, kKeyDown, true},
                     {3, 0, kKeyDown, false}, {4, 0, kKeyDown, true}};
    return options;
}

class CursorRepeatTest : public GlobalAccessInputTest {
protected:
    CursorRepeatTest() : GlobalAccessInputTest(CursorScript()) {}
};

TEST_F(CursorRepeatTest, RowsWrapBothWaysAndRepeatWhileHeld) {
    struct Move {
        int frame;
        s32 result;
        s32 cursor;
    };
    // Result 1 is a step back and 2 a step forward, judged by the direction moved and not by the
    // values: 0 to 10 counts as back. With 11 rows the last one is 10.
    const Move moves[] = {
        {0, 1, 10},  // 0 -> 10: a wrap backwards is a step back
        {2, 2, 0},   // 10 -> 0: a wrap forwards is a step forward
        {4, 2, 1},   // pushed
        {36, 2, 2},  // held past the repeat delay
        {39, 2, 3},  // and every interval after it
    };
    // One cursor sound for each move, and none for the frames without one.
    EXPECT_CALL(sounds[kSystemSoundCursor], Play(_, 0)).Times(std::size(moves));

    s32 cursor = 0;
    size_t next = 0;
    // The last frame is 41, which leaves out the repeat that would come at 42, three frames after
    // the one at 39.
    for (int frame = 0; frame < 42; ++frame) {
        app.StepFrame();
        const s32 result = cGlobalAccess::CursorRepeatA(0, &cursor, 11);
        if (next < std::size(moves) && moves[next].frame == frame) {
            EXPECT_EQ(result, moves[next].result) << "frame " << frame;
            EXPECT_EQ(cursor, moves[next].cursor) << "frame " << frame;
            ++next;
        } else {
            // Every frame that is not in the list has to report no move, so an early or extra
            // repeat fails here.
            EXPECT_EQ(result, 0) << "frame " << frame;
        }
    }
    // Without this a move that never came would go unnoticed at the end of the list.
    EXPECT_EQ(next, std::size(moves));
}

TEST_F(GlobalAccessInputTest, OtherCursorHelpersMoveWithTheirOwnDirections) {
    EXPECT_CALL(sounds[kSystemSoundCursor], Play(_, _)).Times(4);
    s32 cursor = 0;

    Press(0, {kKeyLeft});  // columns: left wraps to the last
    // Both column helpers are expected to return 0 even though they move; the step shows in the
    // cursor and in the sound.
    EXPECT_EQ(cGlobalAccess::CursorRepeatC(0, &cursor, 4), 0);
    EXPECT_EQ(cursor, 3);
    ReleaseAll(0, {kKeyLeft});

    Press(0, {kKeyRight});
    EXPECT_EQ(cGlobalAccess::CursorRepeatB(0, &cursor, 4), 0);
    EXPECT_EQ(cursor, 0);
    ReleaseAll(0, {kKeyRight});

    // D answers by value: 0 -> 3 grew, whatever the wrap.
    Press(0, {kKeyUp});
    // CursorRepeatA would call this same wrap a step back and return 1. On the way down 3 becomes
    // 0, the value shrinks, and the answer is 1.
    EXPECT_EQ(cGlobalAccess::CursorRepeatD(0, &cursor, 4), 2);
    ReleaseAll(0, {kKeyUp});
    Press(0, {kKeyDown});
    EXPECT_EQ(cGlobalAccess::CursorRepeatD(0, &cursor, 4), 1);
    EXPECT_EQ(cursor, 0);
}

TEST_F(GlobalAccessInputTest, SystemSoundsRotateOverTheirChannelsAndStopABusyOne) {
    MockSound& cursor = sounds[kSystemSoundCursor];
    {
        // The order matters: each play first asks whether its channel is busy, and a busy one is
        // stopped before it is used again. Three plays go to channels 0, 1 and 0.
        InSequence order;
        EXPECT_CALL(cursor, IsPlaying(0)).WillOnce(Return(0));
        EXPECT_CALL(cursor, SetChannelValue(0, 0.0f));
        EXPECT_CALL(cursor, Play(0, 0));
        EXPECT_CALL(cursor, IsPlaying(1)).WillOnce(Return(0));
        EXPECT_CALL(cursor, SetChannelValue(1, 0.0f));
        EXPECT_CALL(cursor, Play(1, 0));
        EXPECT_CALL(cursor, IsPlaying(0)).WillOnce(Return(1));
        EXPECT_CALL(cursor, Stop(0));
        EXPECT_CALL(cursor, SetChannelValue(0, 0.0f));
        EXPECT_CALL(cursor, Play(0, 0));
    }
    cGlobalAccess::PlayCursorSound();
    // Both functions share one rotation per sound, so this call goes on to channel 1.
    cGlobalAccess::PlaySystemSound(kSystemSoundCursor, 0.0f);
    cGlobalAccess::PlayCursorSound();
    // After the third play, on channel 0, the next one due is channel 1.
    EXPECT_EQ(Manager()->GetSoundChannel(kSystemSoundCursor)->GetCurrent(), 1);
}

TEST_F(GlobalAccessInputTest, SystemSoundsOutsideOneToElevenOrNotLoadedAreIgnored) {
    // This mock dies at the end of the test, before the application does, so its two slots have to
    // be emptied first. It sits in slot 0 as well to show that number 0 is ignored even with a
    // sound loaded there.
    NiceMock<MockSound> eleven;
    *Manager()->GetSoundSlot(11) = &eleven;
    *Manager()->GetSoundSlot(0) = &eleven;
    EXPECT_CALL(eleven, Play(0, 0)).Times(1);
    cGlobalAccess::PlaySystemSound(11, 0.0f);
    cGlobalAccess::PlaySystemSound(0, 0.0f);
    cGlobalAccess::PlaySystemSound(12, 0.0f);
    cGlobalAccess::PlaySystemSound(-1, 0.0f);
    cGlobalAccess::PlaySystemSound(5, 0.0f);  // empty slot
    *Manager()->GetSoundSlot(11) = nullptr;
    *Manager()->GetSoundSlot(0) = nullptr;

    ScopedFatalThrow fatal;
    // The manager's own accessors are stricter than PlaySystemSound: they stop on an index out of
    // range instead of ignoring it.
    EXPECT_THROW(Manager()->GetSoundSlot(12), FatalError);
    EXPECT_THROW(Manager()->GetSoundChannel(-1), FatalError);
}

TEST_F(GlobalAccessInputTest, FadesAndScreenModeGoToTheApplication) {
    EXPECT_EQ(cGlobalAccess::GetApp(), &app);
    EXPECT_EQ(cGlobalAccess::GetCore(), app.Core());
    EXPECT_EQ(cGlobalAccess::GetGameManager(), app.GetGameManager());

    cGlobalAccess::FadeOut(2, cArgbColor(0, 0, 0, 255));
    EXPECT_EQ(cGlobalAccess::IsFading(), 1);
    // A fade of 2 frames has ended after three draws, and the last rectangle drawn has the full
    // alpha of 255.
    for (int i = 0; i < 3; ++i) app.GetScreenController()->Draw();
    EXPECT_EQ(cGlobalAccess::IsFading(), 0);
    EXPECT_EQ(app.Renderer()->fills.back().color.a, 255);
    cGlobalAccess::FadeIn(30, cArgbColor(0, 0, 0, 255));
    EXPECT_EQ(app.GetScreenController()->IsFade(), 1);

    cGlobalAccess::SetScreenMode(1);  // the start mode: no change
    EXPECT_FALSE(app.IsScreenModeChangePending());
    cGlobalAccess::SetScreenMode(3);
    EXPECT_TRUE(app.IsScreenModeChangePending());
    // The new mode is reported at once, while the change itself is still pending.
    EXPECT_EQ(app.GetScreenMode(), 3);
}

TEST(SortByKey, AscendingWithTheIndicesCarriedAlong) {
    f32 keys[] = {3.0f, 1.0f, 2.0f};
    // The old contents do not matter, because the function fills in the indices itself. The result
    // 1, 2, 0 gives the earlier positions of the sorted keys: 1.0 was at 1, 2.0 at 2 and 3.0 at 0.
    u16 indices[3] = {9, 9, 9};
    cGlobalAccess::SortByKey(keys, indices, 3);
    EXPECT_EQ(std::vector<f32>(keys, keys + 3), (std::vector<f32>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(std::vector<u16>(indices, indices + 3), (std::vector<u16>{1, 2, 0}));
}

}  // namespace
