#pragma once
// The mouse as one snapshot per frame: position, movement, button edges, wheel and double clicks.
#include "RefCounted.h"
#include "input/InputSource.h"
#include "Engine/IInput.h"

namespace Engine {

class MouseInput final : public RefCounted<IMouseInput> {
public:
    // Takes the frame's snapshot from the device state.
    void Update(const MouseState& state, u32 frame);

    s32 GetX() override { return m_Now.x; }
    s32 GetY() override { return m_Now.y; }
    s32 GetMoveX() override { return m_nMoveX; }
    s32 GetMoveY() override { return m_nMoveY; }
    s32 GetWheel() override { return m_Now.wheel; }
    s32 GetLeftButton() override { return ButtonState(m_Prev.left, m_Now.left); }
    s32 GetRightButton() override { return ButtonState(m_Prev.right, m_Now.right); }
    bool IsLeftDoubleClick() override { return m_bLeftDouble; }
    bool IsRightDoubleClick() override { return m_bRightDouble; }

    // A second press within this many frames and pixels of the first is a double click.
    static constexpr u32 kDoubleClickFrames = 30;
    static constexpr s32 kDoubleClickDistance = 4;

private:
    struct ClickHistory {
        bool valid = false;
        u32 frame = 0;
        s32 x = 0, y = 0;
    };
    static s32 ButtonState(bool before, bool now);
    bool TrackClick(ClickHistory& history, bool before, bool now, u32 frame);

    MouseState m_Prev, m_Now;
    s32 m_nMoveX = 0, m_nMoveY = 0;
    bool m_bFirst = true;
    ClickHistory m_LeftClick, m_RightClick;
    bool m_bLeftDouble = false, m_bRightDouble = false;
};

}  // namespace Engine
