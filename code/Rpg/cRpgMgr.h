#pragma once
// The battle manager, as far as the anime objects call back into it: the hit moment of an
// attack and the end of an action's animation.
#include "Engine/Types.h"

class cRpgMgr {
public:
    void OnAttackHit() { ++m_nAttackHits; }
    void OnActionEnd() { ++m_nActionEnds; }

    s32 m_nAttackHits = 0;
    s32 m_nActionEnds = 0;
};
