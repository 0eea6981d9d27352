// The race session's life: construction, Init, the per-frame mode step, the modes' hooks, the
// trains it owns and its release. The course build is in cVant_GameBuild.cpp, the rail geometry
// in cVant_GameRail.cpp, the race frame in cVant_GameRace.cpp, the view composition in
// cVant_GameDraw.cpp, the cameras in cVant_GameCamera.cpp, the editor in cVant_GameEdit.cpp.
#include "Core/cVant_Game.h"

#include <new>

#include "Application.h"
#include "Core/Assert.h"
#include "Core/CResourceManager.h"
#include "Core/cFocusLines.h"
#include "Core/cScene3D.h"
#include "Core/cSnow.h"
#include "GlobalAccess.h"
#include "vant/cBoneObj.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

// The other constructors delegate to this one, so Release finds null or a valid pointer in each
// member whichever way the session was made.
cVant_Game::cVant_Game()
    : m_bTitle(0), m_pGlobalAccess(nullptr), m_pScene3D(nullptr), m_pMgr(nullptr), m_pCameraState(nullptr),
      m_nView(0), m_pRailPool(nullptr), m_pTrains(nullptr), m_nMode(kModeNone), m_pCalcRail(nullptr),
      m_pFocusLines(nullptr), m_pSnow(nullptr), m_nCamPath(0), m_nCamPoint(0), m_pStationDisp(nullptr),
      m_pEventTriggers(nullptr), m_pChkStation(nullptr), m_bSkipDraw(0), m_nEditItem(0), m_nEditIndex(0),
      m_nTrainCount(0), m_bOwnTrains(false), m_nSnowCount(0) {}

cVant_Game::cVant_Game(cVant_Train* trains, s32 count) : cVant_Game() {
    m_pTrains = trains;
    // m_bOwnTrains stays false, so Release forgets these trains without deleting them. Without a
    // cScene3D the destructor also skips the scene reset.
    m_nTrainCount = count;
}

cVant_Game::cVant_Game(cGlobalAccess* access, cScene3D* scene, u8 title) : cVant_Game() {
    m_bTitle = title;
    m_pGlobalAccess = access;
    m_pScene3D = scene;
    m_pMgr = cGlobalAccess::GetGameManager();
    VANT_ASSERT(m_pMgr != nullptr, "ゲームマネージャーが取得できませんでした");
}

cVant_Game::~cVant_Game() {
    if (m_pScene3D) {
        // Goes through the borrowed cScene3D, which therefore has to outlive the session.
        m_pScene3D->GetScene()->Reset();
    }
    Release();
}

void cVant_Game::Init(u8 view) {
    m_nView = view;
    m_LightTween.Start(0, 1.0f, 0.0f);
    m_pCameraState = m_pMgr->GetCameraState(view);
    m_pCalcRail = new (std::nothrow) cBoneObj;
    VANT_ASSERT(m_pCalcRail != nullptr, "計算用レールが作成できませんでした");
    m_pCalcRail->SetFree();
    CApplication* app = cGlobalAccess::GetApp();
    m_pFocusLines = new (std::nothrow) cFocusLines(app->GetRenderer(), app->GetResourceManager());
    VANT_ASSERT(m_pFocusLines != nullptr, "集中線クラスが作成できませんでした");
    m_pFocusLines->Load();
    const cMapData* map = RequireMap();
    // Only stores the fog in the view; the engine scene gets it when the view's ApplySettings
    // runs.
    m_pScene3D->SetParams(map->m_vFogColor.x, map->m_vFogColor.y, map->m_vFogColor.z, map->m_FogRange.x,
                          map->m_FogRange.y);
    InitCameraPath();
    SetMode(kModeBuild);
}

void cVant_Game::Update(f32 dt) {
    // A skip request holds until the next update, and has to be made again for each further frame.
    m_bSkipDraw = 0;
    // BuildStep may change the mode to run within this call. Testing the old value keeps the race
    // frame from starting on a course finished a moment ago; the editor mode gets its own step and
    // the race frame after it.
    const s32 before = m_nMode;
    switch (m_nMode) {
        case kModeBuild: BuildStep(); break;
        case kModeEditor: UpdateEditor(); break;
        default: break;
    }
    if (before != kModeNone && before != kModeBuild) {
        UpdateRace(dt);
    }
}

// The build waits for an idle loader, so that every resource the race asked for is there
// before the rails, the pool and the trains are made.
void cVant_Game::BuildStep() {
    if (cGlobalAccess::GetApp()->GetResourceManager()->IsBusy()) {
        // The mode stays at build, so the next update tries again.
        return;
    }
    // The order matters: the trains are placed on rail points, which BuildRails fills, and they
    // must exist before PlaceTrainsAtStart.
    BuildRails();
    BuildRoute();
    CreateTrains();
    PlaceTrainsAtStart();
    SetMode(kModeRun);
}

void cVant_Game::SetMode(s32 mode) {
    if (mode == m_nMode) {
        return;
    }
    // LeaveMode is given the old mode while m_nMode still holds it; EnterMode runs with the new
    // one already stored.
    LeaveMode(m_nMode);
    m_nMode = mode;
    EnterMode(mode);
}

void cVant_Game::EnterMode(s32 mode) {
    if (mode == kModeBuild) {
        m_nMode = kModeBuild;
    }
}

void cVant_Game::LeaveMode(s32) {}

cVant_Train* cVant_Game::GetTrain(s32 i) {
    // The count has to be kept in step with the array, since this check is the guard against
    // reading past its end.
    VANT_ASSERT(m_pTrains != nullptr && i >= 0 && i < m_nTrainCount, "パラメーターが異常です");
    return &m_pTrains[i];
}

void cVant_Game::Release() {
    // Only trains made by the session are deleted; borrowed ones are just dropped. Each pointer is
    // nulled after its release, so the destructor can run this again after an explicit call.
    if (m_bOwnTrains) {
        delete[] m_pTrains;
    }
    m_pTrains = nullptr;
    m_nTrainCount = 0;
    m_bOwnTrains = false;
    ReleaseSnow();
    if (m_pFocusLines) {
        m_pFocusLines->Release();
        delete m_pFocusLines;
        m_pFocusLines = nullptr;
    }
    delete m_pCalcRail;
    m_pCalcRail = nullptr;
    delete m_pRailPool;
    m_pRailPool = nullptr;
}

// ---- snow ----

void cVant_Game::CreateSnow() {
    // Frees an earlier set first, so calling this twice leaks no actors and a count of 0 leaves
    // the session without snow.
    ReleaseSnow();
    const s32 count = m_pMgr->GetSnowCount();
    if (count <= 0) {
        return;
    }
    m_pSnow = new (std::nothrow) cSnowFlake[size_t(count)];
    VANT_ASSERT(m_pSnow != nullptr, "雪クラスが構築できませんでした");
    // Set only once the array exists, so the other snow loops never index a null pointer.
    m_nSnowCount = count;
    for (s32 i = 0; i < count; ++i) {
        m_pSnow[i].Clear();
        m_pSnow[i].Create(m_pScene3D->GetScene(), i, m_pMgr->GetSnow());
    }
}

void cVant_Game::PlaceSnow(const Engine::Math::Vector3D& position) {
    for (s32 i = 0; i < m_nSnowCount; ++i) {
        // The same point serves as the camera, and true makes each flake turn toward it.
        m_pSnow[i].Update(position, position, true);
    }
}

void cVant_Game::RegisterSnow() {
    for (s32 i = 0; i < m_nSnowCount; ++i) {
        m_pSnow[i].Draw();
    }
}

void cVant_Game::ReleaseSnow() {
    for (s32 i = 0; i < m_nSnowCount; ++i) {
        // cSnowFlake has no destructor that frees its actor, so delete[] alone would leave the
        // actors behind.
        m_pSnow[i].Release();
    }
    delete[] m_pSnow;
    m_pSnow = nullptr;
    m_nSnowCount = 0;
}
