#pragma once
// The course's check points for every train, passed in order. So far it keeps the manager the
// race scene hands it; the check points themselves come with the station captions.
#include "Engine/Types.h"

class cVant_Mgr;

class cChkStation {
public:
    void Init(cVant_Mgr* mgr) { m_pMgr = mgr; }
    // Nothing before Init.
    void Update() {}
    cVant_Mgr* GetManager() const { return m_pMgr; }

private:
    cVant_Mgr* m_pMgr = nullptr;
};
