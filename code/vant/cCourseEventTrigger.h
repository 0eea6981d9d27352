#pragma once
// The course's event triggers for one train: the next trigger box the train meets hands its
// CPU behaviour to the train. So far it keeps what the race scene hands it; the trigger boxes
// come with the check points.
#include "Engine/Types.h"

class cTrainState;
class cVant_Mgr;

class cCourseEventTrigger {
public:
    void Init(cVant_Mgr* mgr, s32 train, cTrainState* state) {
        m_pMgr = mgr;
        m_nTrain = train;
        m_pState = state;
        m_nCursor = 0;
    }
    // Nothing before Init.
    void Update() {}
    cVant_Mgr* GetManager() const { return m_pMgr; }

private:
    cVant_Mgr* m_pMgr = nullptr;
    s32 m_nTrain = -1;
    cTrainState* m_pState = nullptr;
    s32 m_nCursor = 0;
};
