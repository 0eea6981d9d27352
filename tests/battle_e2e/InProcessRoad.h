#pragma once
// The real application inside the test process on the headless engine and the generated packs:
// a start folder of its own, the scene tree to look into and frames stepped one by one.
#include <filesystem>
#include <string>

#include "Application.h"
#include "Scene/SceneBase.h"

class cRpgMgr;

// The first scene with `id` in the tree below and beside `scene`, or null.
CSceneBase* FindSceneIn(CSceneBase* scene, s32 id);

class RoadApp : public CApplication {
public:
    bool Start() { return StartUp(); }
    bool Frame() { return RunOneFrame(); }
    CSceneBase* Root() { return m_pSceneRoot; }
    CSceneBase* Find(s32 id) { return FindSceneIn(m_pSceneRoot, id); }
    // The battle manager of the running battle scene, or null.
    cRpgMgr* Battle();
};

// A new temporary folder made the current one, and the engine settings of a headless run of at
// most `frameLimit` frames on the generated packs; all undone at the end.
class RoadFolder {
public:
    explicit RoadFolder(unsigned frameLimit);
    ~RoadFolder();
    RoadFolder(const RoadFolder&) = delete;
    RoadFolder& operator=(const RoadFolder&) = delete;

    const std::string& Path() const { return m_Root; }
    // Writes the input script and hands it to the next start.
    void UseInput(const std::string& script);

private:
    std::filesystem::path m_Previous;
    std::string m_Root;
};
