#pragma once
// A sample course on the real application's game manager, set up as a race sets up view 0
// (until the race scene does it itself): the course file of a map, the trains it races, one
// screen with its engine scene and cScene3D (1280 × 720, clip 1 to 512), the anime-object pool
// with "Vant/Scene3DObj.bin" in data slot 0, and a view-0 race session. Each frame places the
// camera, streams and poses the rail sections, steps the anime objects and registers the view
// the way the race frame does, without trains. The course view program, the session tests and
// the benchmarks use it.
#include "Application.h"
#include "Core/cVant_Game.h"
#include "Engine/Engine.h"

class cScene3D;
class cVant_Mgr;

class cCourseRun {
public:
    enum : s32 { kObjectCount = 256, kDataSlots = 2 };

    // `target` (may be null) receives the view when the scene is drawn. With `course`, the
    // course is read from it (the ten sections of a version-101 file) instead of from the packs.
    cCourseRun(CApplication* app, s32 map, s32 trains, Engine::ITexture* target, Engine::IFileReader* course = nullptr);
    ~cCourseRun();
    cCourseRun(const cCourseRun&) = delete;
    cCourseRun& operator=(const cCourseRun&) = delete;

    // One session update; true once the course is built.
    bool UpdateSession();
    bool IsBuilt() const { return m_pGame->GetMode() == cVant_Game::kModeRun; }
    // One frame of the view: the camera at `eye` looking at `target`, the rail sections
    // streamed (false: the draw-slot list was full), posed and registered with the objects.
    bool Frame(const Engine::Math::Vector3D& eye, const Engine::Math::Vector3D& target);
    // Only the streaming and the posing of the sections (what a race frame spends on them).
    bool StreamAndPose(const Engine::Math::Vector3D& camera);
    void Register();

    cVant_Game* Game() { return m_pGame; }
    cScene3D* Scene3D() { return m_pScene3D; }
    cVant_Mgr* Manager() { return m_pMgr; }

private:
    CApplication* m_pApp;
    cVant_Mgr* m_pMgr;
    cScene3D* m_pScene3D;
    cVant_Game* m_pGame;
};

// The models and flare pictures of the race's trains, loaded at once into the manager's slots
// (the race's load requests do this through the loader).
void LoadTrainResources(CApplication* app, cVant_Mgr* mgr);

// The trains each map of the game races (0 for a map the game never chooses).
s32 TrainsOfMap(s32 map);

// The real start-up's engine, file access over the generated packs (found in `dataFolder`),
// renderer, loader and game manager (which reads the formation file), without the scenes:
// headless, for tests and benchmarks in their own process.
class CCoursePackApp : public CApplication {
public:
    bool Start(const char* dataFolder);
};
