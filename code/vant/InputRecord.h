#pragma once
// The input masks of one train in one frame: what the pads gave, what the CPU driver decided,
// what the replay stores and plays back.
#include "Engine/Types.h"

struct cInputRecord {
    u32 m_nPushed;
    u32 m_nHeld;
    u32 m_nReleased;

    void Clear() { m_nPushed = m_nHeld = m_nReleased = 0; }
};
