/*
 * Keeps one flat table of values and tweens, a row of layers per screen. Create sizes it from the
 * manager's screen count, and the later loops use the counts stored then, so a changed screen
 * count needs Release and a new Create. Writes reach a layer on every screen, while reads pick one
 * screen.
 */
#include "vant/cSkyDoom.h"

#include <new>

#include "Core/Assert.h"
#include "vant/cVant_Mgr.h"

namespace {

using Assert::kBadParameter;

}  // namespace

void cSkyDoom::Create(s32 layers) {
    VANT_ASSERT(m_pEntries == nullptr, "既に実体があります");
    VANT_ASSERT(layers >= 0 && m_pOwner != nullptr, kBadParameter);
    const s32 screens = m_pOwner->GetScreenCount();
    VANT_ASSERT(screens >= 0 && screens <= cVant_Mgr::kScreenMax, kBadParameter);
    m_nLayerCount = layers;
    m_nScreenCount = screens;
    // With no screens or no layers the table stays null: Update then does nothing, while SetValue
    // and StartTween are fatal.
    if (screens * layers > 0) {
        m_pEntries = new (std::nothrow) cSkyDoomEntry[size_t(screens * layers)];
        VANT_ASSERT(m_pEntries != nullptr, "構築失敗");
    }
}

void cSkyDoom::Release() {
    delete[] m_pEntries;
    m_pEntries = nullptr;
    m_nLayerCount = 0;
    m_nScreenCount = 0;
}

// Screens and layers are checked: an index past the table would write into other memory.
void cSkyDoom::SetValue(s32 layer, s32 value) {
    VANT_ASSERT(m_pEntries != nullptr && layer >= 0 && layer < m_nLayerCount, kBadParameter);
    for (s32 s = 0; s < m_nScreenCount; ++s) {
        m_pEntries[s * m_nLayerCount + layer].m_nValue = value;
    }
}

s32 cSkyDoom::GetValue(s32 screen, s32 layer) const {
    // Screen and layer are checked apart because the combined index can hide a mistake: with 3
    // layers, screen 0 and layer 3 give entry 3, which is screen 1's layer 0.
    VANT_ASSERT(screen >= 0 && screen < m_nScreenCount && layer >= 0 && layer < m_nLayerCount, kBadParameter);
    return GetEntry(screen * m_nLayerCount + layer)->m_nValue;
}

void cSkyDoom::StartTween(s32 layer, f32 target, f32 duration) {
    VANT_ASSERT(m_pEntries != nullptr && layer >= 0 && layer < m_nLayerCount, kBadParameter);
    for (s32 s = 0; s < m_nScreenCount; ++s) {
        m_pEntries[s * m_nLayerCount + layer].m_Tween.Start(kEaseLinear, target, duration);
    }
}

void cSkyDoom::Update(f32 dt) {
    for (s32 i = 0; i < m_nScreenCount * m_nLayerCount && m_pEntries; ++i) {
        m_pEntries[i].m_Tween.Update(dt);
    }
}

const cSkyDoomEntry* cSkyDoom::GetEntry(s32 index) const {
    VANT_ASSERT(m_pEntries != nullptr && index >= 0 && index < m_nScreenCount * m_nLayerCount, kBadParameter);
    return &m_pEntries[index];
}
