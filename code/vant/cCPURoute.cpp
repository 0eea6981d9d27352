/*
 * Keeps a train's place in an ordered list of rails. Create must run before a point is read.
 * Advance then tries the current point and the next one, and leaves anything further to Seek;
 * Release empties the list and rewinds the cursor.
 */
#include "vant/cCPURoute.h"

#include <new>

#include "Core/Assert.h"

void cCPURoute::Create(s16 count) {
    VANT_ASSERT(m_pPoints == nullptr, "既に実体があります");
    VANT_ASSERT(count >= 1, "パラメーターが異常です");
    m_pPoints = new (std::nothrow) cCPURoutePoint[count];
    VANT_ASSERT(m_pPoints != nullptr, "構築失敗");
    m_nCount = count;
}

void cCPURoute::Release() {
    delete[] m_pPoints;
    m_pPoints = nullptr;
    m_nCount = 0;
    m_nCursor = 0;
}

cCPURoutePoint* cCPURoute::GetPoint(s32 k) {
    // An empty route has no last point to fall back on.
    VANT_ASSERT(k >= 0 && m_pPoints != nullptr, "パラメーターが異常です");
    return &m_pPoints[k < m_nCount ? k : m_nCount - 1];
}

void cCPURoute::Advance(s32 rail) {
    if (GetCurrentPoint()->m_nRail == rail) {
        return;
    }
    if (m_nCursor + 1 >= m_nCount) {
        return;
    }
    if (m_pPoints[m_nCursor + 1].m_nRail == rail) {
        ++m_nCursor;
    } else {
        Seek(rail);
    }
}

void cCPURoute::Seek(s32 rail) {
    // Starting at the cursor lets a route use a rail twice: with rails 4, 7, 4 and the cursor at
    // 1, rail 4 gives point 2.
    for (s32 k = m_nCursor; k < m_nCount; ++k) {
        if (m_pPoints[k].m_nRail == rail) {
            m_nCursor = k;
            return;
        }
    }
}
