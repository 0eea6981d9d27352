#pragma once
// Channel counter of a sound: successive plays rotate over the sound's channels so a new play
// does not cut off the one before it.
#include "Engine/Types.h"

struct cRoundRobin {
    s8 m_nCurrent = 0;
    s8 m_nCount = 2;

    s32 GetCurrent() const { return m_nCurrent; }
    // The next channel, back to 0 after the last one.
    void Next() {
        m_nCurrent = s8(m_nCurrent + 1);
        if (m_nCurrent >= m_nCount) m_nCurrent = 0;
    }
};
static_assert(sizeof(cRoundRobin) == 2);
