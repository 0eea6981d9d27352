#pragma once
// The station caption of one train: shows the name of the station its head passes and, at the
// goal station, reports the train to the game manager. So far it keeps what the race scene
// hands it; the station boxes, the caption and the goal report come with the check points.
#include "Engine/Types.h"

class cRaceDisp;
class cVant_Mgr;

class cStationNameDisp {
public:
    void Init(cVant_Mgr* mgr, s32 train, cRaceDisp* disps) {
        m_pMgr = mgr;
        m_nTrain = train;
        m_pRaceDisps = disps;
    }
    // Nothing before Init.
    void Update() {}
    void Draw() {}
    // The caption jumps to the last station it would show (nothing without stations).
    void SkipToLast() {}
    cVant_Mgr* GetManager() const { return m_pMgr; }
    s32 GetTrain() const { return m_nTrain; }

private:
    cVant_Mgr* m_pMgr = nullptr;
    s32 m_nTrain = -1;
    cRaceDisp* m_pRaceDisps = nullptr;
};
