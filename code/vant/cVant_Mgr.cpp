#include "vant/cVant_Mgr.h"

#include "Core/Assert.h"

namespace {

constexpr s32 kStoryWithoutGuests = 6;

}  // namespace

cVant_Mgr::cVant_Mgr(cGlobalAccess* globalAccess)
    : m_Scene3DHolder(globalAccess),
      m_pGlobalAccess(globalAccess),
      m_nStoryNo(8),
      m_pSoundSlot{},
      m_SoundChannel{},
      m_SystemData(),
      m_KeyConfig() {}

cVant_Mgr::~cVant_Mgr() { Release(); }

void cVant_Mgr::Release() {
    for (Engine::ISoundEffect*& sound : m_pSoundSlot) {
        if (sound) {
            sound->Release();
            sound = nullptr;
        }
    }
}

Engine::ISoundEffect** cVant_Mgr::GetSoundSlot(s32 slot) {
    VANT_ASSERT(slot >= 0 && slot < kSoundSlotCount, "パラメーターが異常です");
    return &m_pSoundSlot[slot];
}

cRoundRobin* cVant_Mgr::GetSoundChannel(s32 slot) {
    VANT_ASSERT(slot >= 0 && slot < kSoundSlotCount, "パラメーターが異常です");
    return &m_SoundChannel[slot];
}

bool cVant_Mgr::IsCharOpen(s32 i) const {
    if (m_nStoryNo == kStoryWithoutGuests && (i == 2 || i == 3 || i == 7 || i == 8)) {
        return false;
    }
    return m_SystemData.IsCharOpen(i);
}
