/*
 * Folds one player's bound keys, joypad buttons and axes into a bit mask of logical buttons, and
 * answers state and cursor queries from that mask and per-button hold counts. Bindings are filled
 * in first; then Update samples the source once a frame and the queries read what it stored. A
 * second Update in the same frame would overwrite the previous mask and lose the pushed and
 * released edges.
 */
#include "input/PlayerInput.h"

namespace Engine {

namespace {

bool IsValidButton(s32 button) { return button >= 0 && button < kLogicalButtonCount; }

}  // namespace

// Delay and interval are raised to at least 1, since IsRepeating takes a remainder by the interval
// and zero would divide by zero.
PlayerInput::PlayerInput(s32 player, const IInputSource* source, s32 repeatDelay, s32 repeatInterval)
    : m_nPlayer(player),
      m_pSource(source),
      m_nRepeatDelay(repeatDelay > 0 ? repeatDelay : 1),
      m_nRepeatInterval(repeatInterval > 0 ? repeatInterval : 1) {}

bool PlayerInput::MapKey(s32 button, s32 keyCode) {
    if (!IsValidButton(button)) {
        return false;
    }
    // Bindings add up rather than replace each other, and IsButtonDown stops at the first one that
    // is down, so a duplicate changes nothing.
    m_Keys[button].push_back(keyCode);
    return true;
}

bool PlayerInput::MapJoystickButton(s32 button, s32 joyButton) {
    if (!IsValidButton(button)) {
        return false;
    }
    m_JoyButtons[button].push_back(joyButton);
    return true;
}

// The third value names the joypad axis that drives the left/right directions.
bool PlayerInput::MapAxisA(s32, s32, s32 axis) {
    m_nAxisH = axis;
    return true;
}

// The third value names the joypad axis that drives the up/down directions.
bool PlayerInput::MapAxisB(s32, s32, s32 axis) {
    m_nAxisV = axis;
    return true;
}

// Indexes the binding arrays and uses the source unchecked; Update calls it only with a source and
// a button in range.
bool PlayerInput::IsButtonDown(s32 button) const {
    for (s32 key : m_Keys[button]) {
        if (m_pSource->IsKeyDown(m_nPlayer, key)) {
            return true;
        }
    }
    for (s32 joy : m_JoyButtons[button]) {
        if (m_pSource->IsJoyButtonDown(m_nPlayer, joy)) {
            return true;
        }
    }
    // An axis of -1 is unmapped and never counts as pushed. The sign lets one comparison serve
    // both directions: a reading of -0.8 times -1 is 0.8, above 0.5, so Up is down.
    const auto axisPushed = [&](s32 axis, f32 sign) {
        return axis >= 0 && m_pSource->GetJoyAxis(m_nPlayer, axis) * sign > kAxisThreshold;
    };
    switch (button) {
        case kButtonUp: return axisPushed(m_nAxisV, -1.0f);
        case kButtonDown: return axisPushed(m_nAxisV, 1.0f);
        case kButtonLeft: return axisPushed(m_nAxisH, -1.0f);
        case kButtonRight: return axisPushed(m_nAxisH, 1.0f);
        default: return false;
    }
}

void PlayerInput::Update() {
    // The old mask has to be saved before it is cleared, or no edge could be found.
    m_nPrevHeld = m_nHeld;
    m_nHeld = 0;
    if (!m_pSource) {
        return;
    }
    for (s32 b = 0; b < kLogicalButtonCount; ++b) {
        if (IsButtonDown(b)) {
            m_nHeld |= 1u << b;
            ++m_HoldFrames[b];
        } else {
            m_HoldFrames[b] = 0;
        }
    }
}

s32 PlayerInput::GetButtonState(s32 kind, s32 button) {
    if (!IsValidButton(button)) {
        return 0;
    }
    const u32 bit = 1u << button;
    switch (kind) {
        case kStateHeld: return (m_nHeld & bit) ? 1 : 0;
        // With 0110 held now and 0010 before, only 0100 is pushed.
        case kStatePushed: return ((m_nHeld & ~m_nPrevHeld) & bit) ? 1 : 0;
        case kStateReleased: return ((~m_nHeld & m_nPrevHeld) & bit) ? 1 : 0;
        default: return 0;
    }
}

// With a delay of 20 and an interval of 5 this is true at frames 1, 25, 30 and so on; frame 20
// itself does not repeat.
bool PlayerInput::IsRepeating(s32 button) const {
    const s32 frames = m_HoldFrames[button];
    if (frames == 1) {
        return true;
    }
    return frames > m_nRepeatDelay && (frames - m_nRepeatDelay) % m_nRepeatInterval == 0;
}

s32 PlayerInput::RepeatCursor(s32 backButton, s32 forwardButton, s32* cursor, s32 count) const {
    if (!cursor || count <= 0) {
        return kCursorNotMoved;
    }
    // Back is tested first and wins when both directions repeat. With a count of 3, back from 0
    // wraps to 2 and forward from 2 wraps to 0; a cursor outside the list lands on one of its
    // ends.
    if (IsRepeating(backButton)) {
        *cursor = (*cursor <= 0 || *cursor >= count) ? count - 1 : *cursor - 1;
        return backButton;
    }
    if (IsRepeating(forwardButton)) {
        *cursor = (*cursor + 1 >= count || *cursor < 0) ? 0 : *cursor + 1;
        return forwardButton;
    }
    return kCursorNotMoved;
}

s32 PlayerInput::RepeatCursorV(s32, s32* cursor, s32 count) {
    return RepeatCursor(kButtonUp, kButtonDown, cursor, count);
}

s32 PlayerInput::RepeatCursorH(s32, s32* cursor, s32 count) {
    return RepeatCursor(kButtonLeft, kButtonRight, cursor, count);
}

s32 PlayerInput::RepeatCursorH2(s32 mode, s32* cursor, s32 count) { return RepeatCursorH(mode, cursor, count); }

s32 PlayerInput::RepeatCursorV2(s32 mode, s32* cursor, s32 count) { return RepeatCursorV(mode, cursor, count); }

}  // namespace Engine
