#include "input/MouseInput.h"

#include <cstdlib>

namespace Engine {

s32 MouseInput::ButtonState(bool before, bool now) {
    if (now) {
        return before ? kMouseHeld : kMousePressed;
    }
    return before ? kMouseReleased : kMouseFree;
}

bool MouseInput::TrackClick(ClickHistory& history, bool before, bool now, u32 frame) {
    if (!now || before) {
        return false;
    }
    const bool isDouble = history.valid && frame - history.frame <= kDoubleClickFrames &&
                          std::abs(m_Now.x - history.x) <= kDoubleClickDistance &&
                          std::abs(m_Now.y - history.y) <= kDoubleClickDistance;
    // A double click consumes both presses; the next press starts a new pair.
    history = isDouble ? ClickHistory{} : ClickHistory{true, frame, m_Now.x, m_Now.y};
    return isDouble;
}

void MouseInput::Update(const MouseState& state, u32 frame) {
    // Before the first snapshot the mouse rests where it is, with no button down.
    m_Prev = m_bFirst ? MouseState{state.x, state.y, false, false, 0} : m_Now;
    m_Now = state;
    m_bFirst = false;
    m_nMoveX = m_Now.x - m_Prev.x;
    m_nMoveY = m_Now.y - m_Prev.y;
    m_bLeftDouble = TrackClick(m_LeftClick, m_Prev.left, m_Now.left, frame);
    m_bRightDouble = TrackClick(m_RightClick, m_Prev.right, m_Now.right, frame);
}

}  // namespace Engine
