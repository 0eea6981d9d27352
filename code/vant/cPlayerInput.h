#pragma once
// The per-frame pad sampler of a race: turns the human players' pads into drive steps.
// Only its record so far; the race build creates it.
#include "Engine/Types.h"

class cGlobalAccess;
class cVant_Mgr;

class cPlayerInput {
public:
    cPlayerInput(cGlobalAccess* globalAccess, cVant_Mgr* manager)
        : m_pGlobalAccess(globalAccess), m_nValue(0), m_pManager(manager) {}

    cGlobalAccess* m_pGlobalAccess;
    u32 m_nValue;
    cVant_Mgr* m_pManager;
};
