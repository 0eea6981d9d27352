// The mouse snapshot: button edges per frame, movement and double clicks.
#include <gtest/gtest.h>

#include "input/MouseInput.h"

namespace {

using namespace Engine;

// Feeds MouseInput hand-made states with a rising frame number and checks the edges, movement and
// double clicks it derives from successive updates. The object is made with new and given up with
// Release, not delete.
TEST(MouseInput, ButtonEdgesAndMovementPerFrame) {
    MouseInput* mouse = new MouseInput;
    struct Row { s32 x; bool left; s32 expectState; s32 expectMove; };
    // The first update reports no movement although x is 10, as there is no earlier position;
    // after that 15 - 10 = 5 and 12 - 15 = -3.
    const Row rows[] = {{10, false, kMouseFree, 0}, {15, true, kMousePressed, 5}, {15, true, kMouseHeld, 0},
                        {12, false, kMouseReleased, -3}, {12, false, kMouseFree, 0}};
    u32 frame = 0;
    for (const Row& row : rows) {
        mouse->Update(MouseState{row.x, 0, row.left, false, 0}, ++frame);
        EXPECT_EQ(mouse->GetLeftButton(), row.expectState) << "frame " << frame;
        EXPECT_EQ(mouse->GetMoveX(), row.expectMove) << "frame " << frame;
    }
    mouse->Release();
}

TEST(MouseInput, DoubleClickIsTrueOnlyInTheFrameOfTheSecondPress) {
    MouseInput* mouse = new MouseInput;
    const bool presses[] = {true, false, true, true, false, true};
    // The press in frame 6 follows that of frame 3 quickly, yet is no double click: a press that
    // completed one does not start another.
    const bool doubles[] = {false, false, true, false, false, false};
    u32 frame = 0;
    for (size_t i = 0; i < std::size(presses); ++i) {
        mouse->Update(MouseState{100, 100, presses[i], false, 0}, ++frame);
        EXPECT_EQ(mouse->IsLeftDoubleClick(), doubles[i]) << "frame " << frame;
    }
    mouse->Release();
}

TEST(MouseInput, PressesFarApartInTimeAreNotADoubleClick) {
    MouseInput* mouse = new MouseInput;
    u32 frame = 0;
    mouse->Update(MouseState{0, 0, true, false, 0}, ++frame);
    mouse->Update(MouseState{0, 0, false, false, 0}, ++frame);
    // The presses end up kDoubleClickFrames + 2 frames apart: frame 1 and frame kDoubleClickFrames
    // + 3.
    frame += MouseInput::kDoubleClickFrames;
    mouse->Update(MouseState{0, 0, true, false, 0}, ++frame);
    EXPECT_FALSE(mouse->IsLeftDoubleClick());
    mouse->Release();
}

}  // namespace
