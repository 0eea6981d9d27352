#pragma once
// Player inputs (keyboard and joypad mapped to logical buttons) and the mouse.
#include "Engine/IEngineObject.h"

namespace Engine {

// Logical buttons: directions 0 up, 1 down, 2 left, 3 right; buttons 0x10..0x1F.
enum : s32 {
    kButtonUp = 0,
    kButtonDown = 1,
    kButtonLeft = 2,
    kButtonRight = 3,
    kButtonFirst = 0x10,
    kButtonLast = 0x1F,
    kLogicalButtonCount = 0x20,
};

// State kinds of GetButtonState.
enum : s32 { kStateHeld = 1, kStatePushed = 2, kStateReleased = 3 };

// RepeatCursor* answer this when the cursor did not move.
constexpr s32 kCursorNotMoved = 0x10;

class IPlayerInput : public IEngineObject {
public:
    // Binds a DirectInput key code to a logical button.
    virtual bool MapKey(s32 button, s32 keyCode) = 0;
    virtual bool MapJoystickButton(s32 button, s32 joyButton) = 0;
    virtual bool MapAxisA(s32 a, s32 b, s32 c) = 0;
    virtual bool MapAxisB(s32 a, s32 b, s32 c) = 0;
    // Takes this frame's snapshot; every query of the frame reads it.
    virtual void Update() = 0;
    // Non-zero when `button` is in state `kind` (held, pushed this frame, released this frame).
    virtual s32 GetButtonState(s32 kind, s32 button) = 0;
    // Moves *cursor within 0..count-1 with key repeat and wrap; kCursorNotMoved when it stayed.
    virtual s32 RepeatCursorV(s32 mode, s32* cursor, s32 count) = 0;
    virtual s32 RepeatCursorH(s32 mode, s32* cursor, s32 count) = 0;
    virtual s32 RepeatCursorH2(s32 mode, s32* cursor, s32 count) = 0;
    virtual s32 RepeatCursorV2(s32 mode, s32* cursor, s32 count) = 0;
};

// A key going down or up, as the window's key messages report it: a Windows virtual-key code by
// the key's place on a Japanese (JIS) keyboard. Held keys repeat their down messages.
struct KeyMessage {
    s32 virtualKey;
    bool down;
};

// Mouse button states of GetLeftButton/GetRightButton.
enum : s32 { kMouseFree = 0, kMouseReleased = 1, kMousePressed = 2, kMouseHeld = 3 };

// One snapshot per frame of the mouse in screen pixels (the 1280×720 space).
class IMouseInput : public IEngineObject {
public:
    virtual s32 GetX() = 0;
    virtual s32 GetY() = 0;
    virtual s32 GetMoveX() = 0;
    virtual s32 GetMoveY() = 0;
    // Signed wheel movement this frame, 120 per notch.
    virtual s32 GetWheel() = 0;
    virtual s32 GetLeftButton() = 0;
    virtual s32 GetRightButton() = 0;
    virtual bool IsLeftDoubleClick() = 0;
    virtual bool IsRightDoubleClick() = 0;
};

}  // namespace Engine
