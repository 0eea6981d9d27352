// The race build steps the trains' drivers stand on: the train states with their cars, the
// CPU driver, the pad sampler, the train sound manager and its stream table. The race teardown and Release free
// them again.
#include <cstddef>
#include <new>

#include "Core/Assert.h"
#include "vant/cCPUTrain.h"
#include "vant/cPlayerInput.h"
#include "vant/cTrainSE.h"
#include "vant/cVant_Mgr.h"

namespace {

const char kTrainsExists[] = "既に実体があります";
using Assert::kBuildFailed;

}  // namespace

void cVant_Mgr::CreateTrainStates() {
    VANT_ASSERT(m_pTrainState == nullptr, kTrainsExists);
    m_pTrainState = new (std::nothrow) cTrainState[std::size_t(m_nTrainCount)];
    VANT_ASSERT(m_pTrainState != nullptr, kBuildFailed);
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        m_pTrainState[i].Reset();
        m_pTrainState[i].CreateCars(GetFormationInfo(i)->m_CarCount);
    }
}

void cVant_Mgr::CreateCpuRouteMgr() {
    VANT_ASSERT(m_pCpuTrain == nullptr, kTrainsExists);
    m_pCpuTrain = new (std::nothrow) cCPUTrain(this);
    VANT_ASSERT(m_pCpuTrain != nullptr, kBuildFailed);
}

void cVant_Mgr::CreatePlayerInput() {
    VANT_ASSERT(m_pPlayerInput == nullptr, kTrainsExists);
    m_pPlayerInput = new (std::nothrow) cPlayerInput(m_pGlobalAccess, this);
    VANT_ASSERT(m_pPlayerInput != nullptr, kBuildFailed);
}

void cVant_Mgr::CreateTrainSoundMgr() {
    VANT_ASSERT(m_pTrainSE == nullptr, kTrainsExists);
    m_pTrainSE = new (std::nothrow) cTrainSE(this);
    VANT_ASSERT(m_pTrainSE != nullptr, kBuildFailed);
}

void cVant_Mgr::CreateTrainStreams() {
    VANT_ASSERT(m_pTrainStream == nullptr, "既に構築されています");
    m_pTrainStream = new (std::nothrow) cTrainStream[kTrainStreamCount];
    VANT_ASSERT(m_pTrainStream != nullptr, kBuildFailed);
}
