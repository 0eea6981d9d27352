#pragma once
// The steps the row selections (courses, stories) share. Each selection keeps its own
// UpdateState and UpdateInput and hands them to these; the selection supplies MoveCursor,
// Decide, Cancel, IsOutDone, OnInputEnd and CheckResult, and the states kStateInput,
// kStateCheck and kStateEnd.
#include "Engine/Engine.h"
#include "GlobalAccess.h"

namespace RowSel {

// Player 0's pad: left and right move the focus, action 0 decides, action 1 cancels.
template <class Sel>
void UpdateInput(Sel& sel) {
    const u32 pushed = cGlobalAccess::GetButtonBits(Engine::kStatePushed, 0);
    if (pushed & kPadLeft) {
        sel.MoveCursor(-1);
    } else if (pushed & kPadRight) {
        sel.MoveCursor(+1);
    } else if (pushed & kPadAction0) {
        sel.Decide();
    } else if (pushed & (kPadAction0 << 1)) {
        sel.Cancel();
    }
}

// One frame of the states: input until the decided or cancelled animations are done, then one
// check of the result, then the end.
template <class Sel>
void UpdateState(Sel& sel, s32& state) {
    switch (state) {
        case Sel::kStateInput:
            sel.UpdateInput();
            if (sel.IsOutDone()) {
                state = Sel::kStateCheck;
                sel.OnInputEnd();
            }
            break;
        case Sel::kStateCheck:
            sel.CheckResult();
            state = Sel::kStateEnd;
            break;
        default:
            break;
    }
}

}  // namespace RowSel
