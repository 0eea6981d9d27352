/*
 * Builds a course, its trains' resources, its objects and a race session on the application's game
 * manager, and tears them down again. After construction the caller repeats UpdateSession until it
 * answers true, then calls Frame, or StreamAndPose with its own drawing. The manager belongs to
 * the application and outlives a run, so its slots and pools may still hold an earlier run's
 * objects and are emptied before they are filled. LoadTrainResources fills the model and picture
 * slots, and CCoursePackApp brings up an application without scenes for such a run.
 */
#include "CourseRun.h"

#include <stdio.h>
#include <stdlib.h>

#include <cstdio>

#include "Core/CResourceManager.h"
#include "Core/cGameObjMgr.h"
#include "Core/cScene3D.h"
#include "GlobalAccess.h"
#include "Platform/Time.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cVant_Mgr.h"

namespace {

constexpr u32 kSceneCapacity = 4096;
constexpr f32 kFarClip = 512.0f;

// The story a race map races as (its own on maps 2..8, the one course mode and versus set up
// for the course on 11..13 and 20..22), which names the race's second object file; -1 for the
// title's map 1, whose slot 1 holds the opening and which places nothing from it.
s32 StoryOfMap(s32 map) {
    // Map 5 gives story 3, and so the file BTL_03.bin.
    if (map >= 2 && map <= 8) return map - 2;
    switch (map) {
        case 11: case 20: return 0;
        case 12: case 21: return 1;
        case 13: case 22: return 3;
        default: return -1;
    }
}

}  // namespace

// The car and course views also use the 0 to reject a map number from the settings.
s32 TrainsOfMap(s32 map) {
    switch (map) {
        case 1: return 3;
        case 2: case 5: case 8: return 2;
        case 3: case 4: case 6: case 7: return 3;
        case 11: case 12: case 13: return 1;
        case 20: case 21: case 22: return 2;
        default: return 0;
    }
}

cCourseRun::cCourseRun(CApplication* app, s32 map, s32 trains, Engine::ITexture* target, Engine::IFileReader* course)
    : m_pApp(app), m_pMgr(app->GetGameManager()), m_pScene3D(nullptr), m_pGame(nullptr) {
    // Map number and counts come first, since the create and load calls below take no arguments
    // and work from what the manager holds.
    m_pMgr->SetMapNo(map);
    m_pMgr->SetScreenCount(1);
    m_pMgr->SetTrainCount(trains);
    m_pMgr->CreateTrainStates();
    m_pMgr->CreateCourseData();
    m_pMgr->CreateSkyDoom();
    if (course) {
        // The reader is not released here; it stays with the caller.
        m_pMgr->ReadCourseSections(course, 101);
    } else {
        m_pMgr->LoadCourse();
    }
    // Must follow the course data, because the option part names use the car suffix of the map
    // data.
    LoadTrainResources(app, m_pMgr);
    cGameObjMgr* objects = m_pMgr->GetGameObjMgr();
    // The pool is the manager's and may hold the objects of a run before this one.
    objects->Release();
    objects->Create(m_pMgr, kObjectCount, kDataSlots);
    objects->LoadAnimeData(0, app->GetFileAccess(), "Vant", "Scene3DObj.bin", app->GetResourceManager(), "Vant/Img",
                           "Vant/Model", "Vant/SE");
    // As the race does: the story's banners, which the race maps place as their second group.
    const s32 story = StoryOfMap(map);
    // Without a story, data slot 1 stays unloaded and the story number is left as it was.
    if (story >= 0) {
        char name[16];
        snprintf(name, sizeof name, "BTL_%02d.bin", story);
        m_pMgr->SetStoryNo(story);
        objects->LoadAnimeData(1, app->GetFileAccess(), "Vant", name, app->GetResourceManager(), "Vant/Img",
                               "Vant/Model", "Vant/SE");
    }
    m_pMgr->CreateScreenScenes(kSceneCapacity, 1);
    // Wraps the screen scene just created, and the session below is built on it; the destructor
    // deletes the two in the reverse order.
    m_pScene3D = new cScene3D(m_pMgr->GetScreenScene(0), app->GetGlobalAccess(), m_pMgr);
    const cPointI size(1280, 720);
    const cPointF clip(1.0f, kFarClip);
    m_pScene3D->Setup(target, &size, &clip);
    m_pGame = new cVant_Game(app->GetGlobalAccess(), m_pScene3D, 0);
    m_pGame->Init(0);
}

namespace {

// A null or empty name gives null, which leaves the slot empty. The folder is set on every call
// because LoadPicture points the same file access elsewhere.
Engine::IModelData* LoadModelIn(CApplication* app, const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    app->GetFileAccess()->SetCurrentFolder("Vant/Model");
    return app->GetRenderer()->LoadModel(name);
}

// A slot of a previous run gives its object back first.
template <class T>
void Put(T** slot, T* value) {
    // The slot takes over the caller's reference without adding one. A null value just empties it,
    // so nothing of an earlier run stays behind.
    if (*slot) (*slot)->Release();
    *slot = value;
}

Engine::ITexture* LoadPicture(CApplication* app, const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    app->GetFileAccess()->SetCurrentFolder("Vant/Img");
    return app->GetRenderer()->LoadTexture(name);
}

}  // namespace

// Needs the train count and the formations to be set. It may be called again for another course,
// since every slot is filled through Put.
void LoadTrainResources(CApplication* app, cVant_Mgr* mgr) {
    const char* suffix = mgr->GetMapData() ? mgr->GetMapData()->m_pCarSuffix : nullptr;
    for (s32 t = 0; t < mgr->GetTrainCount(); ++t) {
        cFormationInfo* info = mgr->GetFormationInfo(t);
        for (s32 kind = 0; kind < 3; ++kind) {
            Put(mgr->GetCarBodyModel(t, kind), LoadModelIn(app, info->GetKind(kind)->m_pBodyModel));
            Put(mgr->GetCarCollisionModel(t, kind), LoadModelIn(app, info->GetKind(kind)->m_pCollisionModel));
        }
        Put(mgr->GetBogieModel(t), LoadModelIn(app, info->m_pBogieModel));
        Put(mgr->GetTrackDriftModel(t), LoadModelIn(app, "Track_Drift.smf"));
        Put(mgr->GetTrackOutModel(t), LoadModelIn(app, "Track_Out.smf"));
        for (s32 j = 0; j < info->m_ExtraCount; ++j) Put(mgr->GetCarExtraModel(t, j), LoadModelIn(app, info->m_ppExtraModel[j]));
        for (s32 k = 0; k < 3; ++k) {
            char name[128];
            // A formation X with part 1 and suffix a gives X_1_a.smf; without a suffix it is
            // X_1_.smf.
            std::snprintf(name, sizeof name, "%s_%d_%s.smf", info->m_pName, k, suffix ? suffix : "");
            app->GetFileAccess()->SetCurrentFolder("Vant/Model");
            // Opened only to learn whether the file exists: not every formation need have each
            // part, and a missing one leaves its slot null instead of being asked of the renderer.
            Engine::IFileReader* file = app->GetFileAccess()->OpenFile(name);
            if (file) file->Release();
            Put(mgr->GetOptionPartModel(t, k), file ? LoadModelIn(app, name) : nullptr);
        }
        // The list pointer is tested in the loop condition, so a formation without head lights
        // runs no rounds whatever its count says. The tail lamps below do the same.
        for (s32 j = 0; info->m_pHeadLight && j < info->m_HeadLightCount; ++j) {
            Put(mgr->GetTrainTableA(t, j), LoadPicture(app, info->GetHeadLight(j)->GetPictureA()));
            Put(mgr->GetTrainTableB(t, j), LoadPicture(app, info->GetHeadLight(j)->GetPictureB()));
        }
        for (s32 k = 0; info->m_pTailLamp && k < info->m_TailLampCount; ++k) {
            Put(mgr->GetTrainTableC(t, k), LoadPicture(app, info->GetTailLamp(k)->GetPictureA()));
            Put(mgr->GetTrainTableD(t, k), LoadPicture(app, info->GetTailLamp(k)->GetPictureB()));
            Put(mgr->GetTailLampModel(t, k), LoadModelIn(app, info->GetTailLampModel(k)));
        }
    }
    // These two are shared by all trains and so stand outside the loop.
    Put(mgr->GetArcModel(), LoadModelIn(app, "arc00.smf"));
    Put(mgr->GetWheelFireModel(), LoadModelIn(app, "WheelFire00.smf"));
}

cCourseRun::~cCourseRun() {
    // Loads still under way may use the objects deleted below, so the loader must be idle first.
    // The wait has no limit.
    while (m_pApp->GetResourceManager()->IsBusy()) {
        Sleep(1);
    }
    delete m_pGame;
    delete m_pScene3D;
    m_pMgr->GetGameObjMgr()->Release();
    m_pMgr->GetScene3DHolder()->Clear();
    // The manager lives on, so its holder must not keep the scene deleted above.
    m_pMgr->GetScene3DHolder()->SetScene3D(nullptr);
    m_pMgr->ReleaseScreenScenes();
    m_pMgr->ReleaseSkyDoom();
    m_pMgr->ReleaseCourseData();
}

// Steps the session by one frame and reports whether it has reached run mode, so it has to be
// called repeatedly while the course builds.
bool cCourseRun::UpdateSession() {
    m_pGame->Update(1.0f);
    return IsBuilt();
}

bool cCourseRun::StreamAndPose(const Engine::Math::Vector3D& camera) {
    cBoneObjMgr* pool = m_pGame->GetRailPool();
    // A failed streaming returns before the pool update, so no section is posed in that call.
    if (!pool->StreamRails(m_pMgr->GetMapData()->m_nRailCount, camera)) return false;
    pool->Update();
    return true;
}

bool cCourseRun::Frame(const Engine::Math::Vector3D& eye, const Engine::Math::Vector3D& target) {
    Engine::IRenderer* renderer = m_pApp->GetRenderer();
    Engine::IWorldScene* scene = m_pScene3D->GetScene();
    const cMapData* map = m_pMgr->GetMapData();
    for (s32 stage = 0; stage < 5; ++stage) renderer->SetStageState(stage, 2);
    m_pScene3D->Render();
    scene->SetClearColor(map->m_BackColor, 1);
    cCameraState* camera = m_pGame->GetCameraState();
    // The session's camera state gets the same view as the scene's camera, so that both agree.
    camera->m_Eye = eye;
    camera->m_LookAt = target;
    m_pScene3D->GetCamera()->LookAt(eye, target, 0);
    m_pScene3D->GetCamera()->Update();
    // Leaves before the lights, the object step and the registration, so such a frame registers
    // nothing new.
    if (!StreamAndPose(eye)) return false;
    scene->SetDirectionalLight(map->m_vLightDir, map->m_vAmbient);
    // One value scales both light colours: at 0.5 each is halved, while the ambient colour is
    // passed on unscaled.
    const f32 light = m_pGame->GetLightTween().GetValue();
    scene->SetLightColors(map->m_vLight1 * light, map->m_vLight2 * light);
    m_pMgr->GetGameObjMgr()->Update(1.0f);
    m_pScene3D->ApplySettings();
    m_pScene3D->Update();
    Register();
    return true;
}

// Expects the sections to be posed and the objects stepped already, as Frame does. All drawing
// calls must lie between BeginRegister and EndRegister.
void cCourseRun::Register() {
    Engine::IRenderer* renderer = m_pApp->GetRenderer();
    Engine::IWorldScene* scene = m_pScene3D->GetScene();
    cGameObjMgr* objects = m_pMgr->GetGameObjMgr();
    scene->BeginRegister(1);
    scene->SetPassToggleA(1);
    objects->Draw3DFront(renderer, 0);
    scene->SetPassToggleA(0);
    renderer->SetBlendMode(1);
    scene->SelectPass(2, 3, 0.0f);
    objects->Draw3DBack(renderer, 0);
    m_pGame->GetRailPool()->Render();
    scene->EndRegister();
}

bool CCoursePackApp::Start(const char* dataFolder) {
    // Set before StartEngine so that it finds them; the last argument replaces values already in
    // the environment.
    setenv("VANT_ENGINE", "headless", 1);
    setenv("VANT_DATA", dataFolder, 1);
    if (!StartEngine()) return false;
    // Each object is handed those made before it: the loader needs the renderer and the global
    // access, and the manager the global access. If the engine fails to start, none of them is
    // made.
    m_pRenderer = m_pDevice->CreateRenderer(0, 1);
    m_pGlobalAccess = new cGlobalAccess(m_pCore, this);
    m_pResourceManager = new CResourceManager(m_pCore, m_pFileAccess, m_pDevice, m_pRenderer, m_pGlobalAccess);
    m_pResourceManager->Start();
    m_pGameManager = new cVant_Mgr(m_pGlobalAccess);
    m_pGameManager->Create();
    return true;
}
