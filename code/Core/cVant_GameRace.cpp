// The race frame of a session. View 0's session carries the race for every view: it moves and
// poses the trains, lights their heads, tests every ordered pair of trains for contact and runs
// the train sounds. Every session places its camera, streams its rail sections around it, sets
// its lights and registers what its view shows.
#include "Application.h"
#include "Core/Assert.h"
#include "Core/cFocusLines.h"
#include "Core/cGameObjMgr.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "GlobalAccess.h"
#include "vant/TrainFlags.h"
#include "vant/TrainState.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cTrainCar.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

constexpr s32 kStages = 5;
const Engine::Math::Vector3D kHeadLightColor(0.8f, 0.8f, 0.6f);
constexpr f32 kHeadLightRange = 25.0f;
const Engine::Math::Vector3D kLightViewOffset(80.0f, 140.0f, -80.0f);
// The train sound flags the race frame sets from the train state: bridge under the head car,
// bridge under another car, level crossing.
struct SoundFlag {
    u32 sound;
    u32 train;
};
constexpr SoundFlag kSoundFlags[] = {{0x2, kTrainFlagHeadBridge}, {0x4, kTrainFlagCarBridge},
                                     {0x8, kTrainFlagHeadCrossing}};
constexpr u32 kSoundFlagsAll = 0xf;
constexpr u32 kSoundFlagOwnView = 0x1;

Engine::Math::Vector3D Scaled(const Engine::Math::Vector3D& v, f32 t) {
    return Engine::Math::Vector3D(v.x * t, v.y * t, v.z * t);
}

Engine::Math::Vector3D Added(const Engine::Math::Vector3D& a, const Engine::Math::Vector3D& b) {
    return Engine::Math::Vector3D(a.x + b.x, a.y + b.y, a.z + b.z);
}

}  // namespace

void cVant_Game::UpdateRace(f32 dt) {
    Engine::IRenderer* renderer = cGlobalAccess::GetApp()->GetRenderer();
    for (s32 stage = 0; stage < kStages; ++stage) {
        renderer->SetStageState(stage, 2);
    }
    m_pScene3D->Render();
    m_LightTween.Update(dt);
    Engine::IWorldScene* scene = m_pScene3D->GetScene();
    cMapData* map = RequireMap();
    if (m_nView == 0) {
        for (s32 i = 0; i < m_nTrainCount; ++i) {
            m_pTrains[i].UpdateFlags(dt);
            m_pTrains[i].Move(dt);
        }
    }
    scene->SetClearColor(map->m_BackColor, 1);
    if (m_nView == 0) {
        PoseTrains(dt);
        TestContacts();
    } else {
        for (s32 i = 0; i < m_nTrainCount; ++i) {
            m_pTrains[i].UpdatePose2(dt);
        }
    }
    UpdateViewCamera(dt);
    UpdateDrawList();
    if (m_nView == 0) {
        UpdateTrainSounds(dt);
    }
    const f32 light = m_LightTween.GetValue();
    scene->SetDirectionalLight(map->m_vLightDir, map->m_vAmbient);
    scene->SetLightColors(Scaled(map->m_vLight1, light), Scaled(map->m_vLight2, light));
    // Every view casts its shadows from view 0's camera.
    const Engine::Math::Vector3D lead = m_pMgr->GetCameraState(0)->m_Eye;
    scene->SetLightView(Added(lead, kLightViewOffset), lead, 0, 256.0f, 1.0f, 500.0f, 0.5f, 0.5f);
    if (m_pRailPool) {
        m_pRailPool->Update();
    }
    if (m_nView == 0 && m_pMgr->GetGameObjMgr()) {
        m_pMgr->GetGameObjMgr()->Update(dt);
    }
    m_pScene3D->ApplySettings();
    m_pScene3D->Update();
    scene->SetFactors(ViewFactorA(), ViewFactorB());
    if (m_pFocusLines) {
        m_pFocusLines->Update(dt);
    }
    RegisterDraw();
}

void cVant_Game::PoseTrains(f32 dt) {
    Engine::IWorldScene* scene = m_pScene3D->GetScene();
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        m_pTrains[i].UpdatePose(dt);
        scene->AddPointLight(m_pTrains[i].GetHeadPosition(), kHeadLightColor, kHeadLightRange);
        cTrainState* state = m_pMgr->GetTrainState(i);
        state->UpdateSpeedFactor();
        state->UpdateContactFactor(dt);
    }
}

// The view's factor pair: the train cameras that ride with the train take the speed of the
// view's train car 0.
f32 cVant_Game::ViewScaledFactor() const {
    const s32 mode = m_pCameraState->m_nMode;
    if ((mode != 0 && mode != 1 && mode != 6) || m_nView >= m_nTrainCount) {
        return -1.0f;
    }
    return m_pMgr->GetTrainState(m_nView)->GetCarState(0)->GetScaledFactor();
}

f32 cVant_Game::ViewFactorA() const {
    const f32 g = ViewScaledFactor();
    return g < 0.0f ? 0.8f : g / 3.0f;
}

f32 cVant_Game::ViewFactorB() const {
    const f32 g = ViewScaledFactor();
    return g < 0.0f ? 1.0f : 1.0f - g / 5.0f;
}

void cVant_Game::UpdateDrawList() {
    if (!m_pRailPool) {
        return;
    }
    const bool streamed = m_pRailPool->StreamRails(RequireMap()->m_nRailCount, m_pCameraState->m_Eye);
    VANT_ASSERT(streamed, "更新失敗 _Draw_ListのSerachSetでエラー");
}

void cVant_Game::UpdateTrainSounds(f32 dt) {
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        const cTrainState* state = m_pMgr->GetTrainState(i);
        m_pMgr->SetTrainSEFlag(i, kSoundFlagsAll, 0);
        for (const SoundFlag& flag : kSoundFlags) {
            m_pMgr->SetTrainSEFlag(i, flag.sound, state->TestFlag(flag.train) ? 1 : 0);
        }
    }
    const cCameraState* camera = m_pMgr->GetCameraState(0);
    m_pMgr->SetTrainSEListener(camera->m_Eye);
    if (camera->m_nMode == 0) {
        m_pMgr->SetTrainSEFlag(0, kSoundFlagOwnView, 1);
    }
    for (s32 i = 0; i < m_nTrainCount; ++i) {
        m_pTrains[i].UpdateSound(dt);
    }
}

// Every ordered pair of trains still in the race: the second train's head car against the cars
// of the first; a touch exchanges speeds or crashes the touched car.
void cVant_Game::TestContacts() {
    if (m_nTrainCount > 0) {
        cVant_Train::ContactPass(m_pTrains, m_nTrainCount);
    }
}
