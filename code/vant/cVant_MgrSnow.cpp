// The game manager's snow effect. No game flow creates it: every race runs without snow, and
// the operations below then have nothing to do.
#include <new>

#include "Core/Assert.h"
#include "Core/cSnow.h"
#include "vant/cVant_Mgr.h"

void cVant_Mgr::CreateSnow(s32 count, Engine::IModelData* model) {
    VANT_ASSERT(m_pSnow == nullptr, "既に実体があります");
    m_pSnow = new (std::nothrow) cSnow(m_pGlobalAccess, count, model);
    VANT_ASSERT(m_pSnow != nullptr, "構築失敗");
}

void cVant_Mgr::InitSnow(const Engine::Math::Vector3D& centre) {
    if (m_pSnow) {
        m_pSnow->Init(centre);
    }
}

void cVant_Mgr::UpdateSnow(const Engine::Math::Vector3D& centre, const Engine::Math::Vector3D& second,
                           const Engine::Math::Vector3D& heading) {
    if (m_pSnow) {
        m_pSnow->Update(centre, second, heading);
    }
}

void cVant_Mgr::ReleaseSnow() {
    delete m_pSnow;
    m_pSnow = nullptr;
}

s32 cVant_Mgr::GetSnowCount() const { return m_pSnow ? m_pSnow->GetCount() : 0; }
