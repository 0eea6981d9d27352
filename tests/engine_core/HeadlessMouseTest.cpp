// The headless mouse driven by a test (SetMouse) and by the mouse lines of an input script.
#include <gtest/gtest.h>

#include <memory>

#include "CorePtr.h"
#include "Engine/Headless.h"

namespace {

using namespace Engine;

// Checks the headless mouse by comparing snapshots of its position, buttons and wheel taken after
// each frame. New state comes in through SetMouse or through script events in the options, and
// shows only once RunFrame has been called. Tests fetch the mouse pointer from the core once, keep
// it across frames and do not release it. Take copies the getters into a Snapshot, so one
// comparison covers all five values. The last test exercises the script parser alone.
struct Snapshot {
    s32 x, y, left, right, wheel;
    // The defaulted comparison covers every member, so a field added later is compared without
    // further work.
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(IMouseInput* m) {
    return {m->GetX(), m->GetY(), m->GetLeftButton(), m->GetRightButton(), m->GetWheel()};
}

// GoogleTest finds this operator by argument-dependent lookup, so it must stay in the namespace of
// Snapshot; otherwise a failure would print raw bytes.
std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
    return out << "(" << s.x << "," << s.y << ") L" << s.left << " R" << s.right << " W" << s.wheel;
}

TEST(HeadlessMouse, SetMouseIsTakenAtTheNextSnapshotAndTheWheelOnlyThere) {
    CorePtr core = MakeCore();
    IMouseInput* mouse = core->GetMouse();
    core->RunFrame(1);
    Headless::SetMouse(core.get(), 100, 50, true, false, 120);
    EXPECT_EQ(Take(mouse), (Snapshot{0, 0, kMouseFree, kMouseFree, 0})) << "nothing before the next frame";
    core->RunFrame(1);
    EXPECT_EQ(Take(mouse), (Snapshot{100, 50, kMousePressed, kMouseFree, 120}));
    EXPECT_EQ(mouse->GetMoveX(), 100);
    // No SetMouse comes before this frame, so the pressed button turns to held and the wheel falls
    // from 120 back to 0.
    core->RunFrame(1);
    EXPECT_EQ(Take(mouse), (Snapshot{100, 50, kMouseHeld, kMouseFree, 0})) << "position and button stay";
    Headless::SetMouse(core.get(), 90, 50, false, true);
    core->RunFrame(1);
    EXPECT_EQ(Take(mouse), (Snapshot{90, 50, kMouseReleased, kMousePressed, 0}));
    // Movement is the difference between two frames' positions: 90 - 100 = -10.
    EXPECT_EQ(mouse->GetMoveX(), -10);
}

TEST(HeadlessMouse, TwoQuickPressesOnOneSpotAreADoubleClick) {
    CorePtr core = MakeCore();
    IMouseInput* mouse = core->GetMouse();
    // The release in the middle is needed: without it the third frame would be a held button, not
    // a second press.
    const bool presses[] = {true, false, true};
    bool doubles[3] = {};
    for (int i = 0; i < 3; ++i) {
        Headless::SetMouse(core.get(), 40, 40, presses[i], false);
        core->RunFrame(1);
        doubles[i] = mouse->IsLeftDoubleClick();
    }
    EXPECT_FALSE(doubles[0]);
    EXPECT_FALSE(doubles[1]);
    EXPECT_TRUE(doubles[2]);
}

TEST(InputScriptMouse, LinesMoveClickAndTurnTheWheelAtTheirFrames) {
    Headless::Options options;
    std::string error;
    // Several lines may share a frame and all take effect in it: frame 2 has a press and a wheel
    // turn, frame 3 a left release and a right press.
    ASSERT_TRUE(Headless::ParseInputScript("# mouse\n1 mouse 300 200\n2 mouse left down\n2 wheel -240\n"
                                           "3 mouse left up\n3 mouse right down\n4 mouse -5 9999\n",
                                           options.input, error))
        << error;
    CorePtr core = MakeCore(options);
    IMouseInput* mouse = core->GetMouse();
    // Row 0 is the first RunFrame, before any event is due. The right press of frame 3 reads as
    // held in frame 4, and the position (-5, 9999) arrives unclamped.
    const Snapshot expected[] = {
        {0, 0, kMouseFree, kMouseFree, 0},            {300, 200, kMouseFree, kMouseFree, 0},
        {300, 200, kMousePressed, kMouseFree, -240},  {300, 200, kMouseReleased, kMousePressed, 0},
        {-5, 9999, kMouseFree, kMouseHeld, 0},
    };
    for (u32 frame = 0; frame < 5; ++frame) {
        core->RunFrame(1);
        EXPECT_EQ(Take(mouse), expected[frame]) << "frame " << frame;
    }
}

TEST(InputScriptMouse, KeyAndMouseLinesMixAndMalformedMouseLinesNameTheLine) {
    std::vector<Headless::InputEvent> events;
    std::string error;
    ASSERT_TRUE(Headless::ParseInputScript("5 0 0x2C down\n6 mouse 1 2\n7 wheel 120\n", events, error)) << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Headless::InputKind::Key);
    EXPECT_EQ(events[1].kind, Headless::InputKind::MouseMove);
    EXPECT_EQ(events[1].y, 2);
    EXPECT_EQ(events[2].kind, Headless::InputKind::Wheel);
    // A wheel event carries its turn in x, the field a move event uses for its column.
    EXPECT_EQ(events[2].x, 120);

    // These cover missing words, numbers with trailing text or a fraction, an unknown button or
    // state, extra words, a negative frame and a coordinate that is too large.
    const char* bad[] = {"1 mouse 10",        "1 mouse 10x 20",   "1 mouse left",     "1 mouse middle down",
                         "1 mouse left press", "1 wheel",          "1 wheel 1.5",      "1 mouse 1 2 3",
                         "-1 mouse 1 2",       "1 mouse 1 5000000", "1 wheel 120 extra"};
    for (const char* line : bad) {
        events.clear();
        EXPECT_FALSE(Headless::ParseInputScript(std::string("# ok\n") + line + "\n", events, error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        // The message has to contain "mouse" for the malformed wheel lines as well.
        EXPECT_NE(error.find("mouse"), std::string::npos) << error;
    }
}

}  // namespace
