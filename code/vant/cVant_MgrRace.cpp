// What the game manager hands on to the race's CPU driver and train sound manager. They exist
// from the race build to the race teardown; a call outside a race is a fault of the caller.
#include "Core/Assert.h"
#include "vant/cCPUTrain.h"
#include "vant/cTrainSE.h"
#include "vant/cTrainSoundTap.h"
#include "vant/cVant_Mgr.h"

cTrainSE* cVant_Mgr::RequireTrainSE() {
    VANT_ASSERT(m_pTrainSE != nullptr, "ポインタがNULLです");
    return m_pTrainSE;
}

void cVant_Mgr::CpuDrive(s32 train, f32 dt) {
    VANT_ASSERT(m_pCpuTrain != nullptr, "ポインタがNULLです");
    m_pCpuTrain->Drive(train, dt);
}

void cVant_Mgr::HideRaceDisplay() {
    m_nStateFlags |= kStateDisplayHidden;
    FadeOutTrainSE(0.0f);
}

void cVant_Mgr::CreateTrainSE() { RequireTrainSE()->Create(); }

void cVant_Mgr::StartTrainSE() { RequireTrainSE()->Start(); }

void cVant_Mgr::FadeOutTrainSE(f32 time) { RequireTrainSE()->FadeOut(time); }

void cVant_Mgr::SetTrainSEFlag(s32 train, u32 bits, u8 on) { RequireTrainSE()->SetFlag(train, bits, on); }

void cVant_Mgr::SetTrainSEListener(Engine::Math::Vector3D position) { RequireTrainSE()->SetListener(position); }

void cVant_Mgr::PlayTrainSE(s32 train, s32 sound, f32 volume, f32 fadeTime) {
    RequireTrainSE()->PlaySE(train, sound, volume, fadeTime);
}

void cVant_Mgr::PlayTrainSE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime) {
    if (m_pTrainSoundTap != nullptr) {
        m_pTrainSoundTap->PlaySE3D(position, train, sound, volume, fadeTime);
        return;
    }
    RequireTrainSE()->PlaySE3D(position, train, sound, volume, fadeTime);
}

void cVant_Mgr::PlayTrainStream3D(Engine::Math::Vector3D position, s32 train, s32 stream, f32 volume,
                                  f32 fadeTime) {
    RequireTrainSE()->PlayStream3D(position, train, stream, volume, fadeTime);
}

void cVant_Mgr::SetTrainStreamBlock(s32 train, s32 stream, s32 block) {
    RequireTrainSE()->SetStreamBlock(train, stream, block);
}

void cVant_Mgr::StopTrainStream(s32 train, s32 stream) { RequireTrainSE()->StopStream(train, stream); }

void cVant_Mgr::UpdateTrainSE3D(Engine::Math::Vector3D position, s32 train, s32 sound, f32 volume, f32 fadeTime) {
    if (m_pTrainSoundTap != nullptr) {
        m_pTrainSoundTap->UpdateSE3D(position, train, sound, volume, fadeTime);
        return;
    }
    RequireTrainSE()->UpdateSE3D(position, train, sound, volume, fadeTime);
}

void cVant_Mgr::UpdateTrainSE(f32 dt) { RequireTrainSE()->Update(dt); }
