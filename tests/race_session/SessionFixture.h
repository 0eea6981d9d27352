#pragma once
// What the race session tests stand on: an application on the headless engine over a fresh
// "Vant_Data" folder (a formation file for the game manager, a small "Vant/Scene3DObj.bin" whose
// patterns all last), with renderer, resource loader and game manager as start-up leaves them;
// the manager's anime-object pool made for a race with that file in data slots 0 and 1; one
// engine scene and its cScene3D. Rail models are made with the model writer; courses are
// filled by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Core/CResourceManager.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "ModelBuilder.h"
#include "support/FatalCatcher.h"
#include "vant/cVant_Mgr.h"

// A loader that a test can hold busy, so that what waits for an idle loader can be seen
// waiting whatever the machine's speed.
class cHoldableResourceManager : public CResourceManager {
public:
    using CResourceManager::CResourceManager;
    s32 IsBusy() override { return m_bHeld ? 1 : CResourceManager::IsBusy(); }
    void Hold(bool held) { m_bHeld = held; }

private:
    bool m_bHeld = false;
};

class SessionApp : public CApplication {
public:
    explicit SessionApp(const std::string& dataRoot);
    bool WaitIdle();
    void HoldLoader(bool held) { static_cast<cHoldableResourceManager*>(m_pResourceManager)->Hold(held); }
};

// A rail model: bone 0 "ROOT", then "J00".."J<joints>" a chain along z `spacing` apart, then per
// lane the rail points "R<l*100+p>" under J(p) (lane l at x = 4 l), then the line points
// "L<l*100+k>" 5.5 above the lane at J(2k) for k < lineBones, then "N00".. for the decorations
// and, when asked, "LAST00", "LAST01" and "LAST_POS" beside the end joint. Two meshes.
struct RailModelSpec {
    s32 joints = 8;
    f32 spacing = 6.0f;
    s32 lanes = 1;
    s32 lineBones = 5;
    s32 decorations = 1;
    bool lastBones = false;
    bool rootFirst = true;  // false puts a spare bone before "J00" (it is then bone 2)
};
ModelWriter::ModelBuilder RailModel(const RailModelSpec& spec);
// A wall: "ROOT" and a chain "J00".."J<joints - 1>" along z.
ModelWriter::ModelBuilder JointedModel(s32 joints);
// One bone and a box, with "N00" above it when asked.
ModelWriter::ModelBuilder PieceModel(bool withN00 = false);
Engine::IModelData* LoadModel(const ModelWriter::ModelBuilder& builder);

// The position of a bone of an actor.
Engine::Math::Vector3D BonePosition(Engine::ISceneActor* actor, const char* name);
bool Near(const Engine::Math::Vector3D& a, const Engine::Math::Vector3D& b, f32 tolerance = 1e-3f);

struct CourseModel {
    std::string name;
    ModelWriter::ModelBuilder builder;
    u8 joints = 0;
    s8 hiddenMesh = -1;
    std::vector<ANIME_POS> decorations;
};

class SessionFixture : public ::testing::Test {
protected:
    SessionFixture();
    ~SessionFixture() override;

    cMapData* Map() { return m_pManager->GetMapData(); }
    // The course model table (the course takes over the models) and `rails` cleared rails.
    void MakeCourse(const std::vector<CourseModel>& models, s32 rails);
    // Rail i of the course with `lanes` lanes and their links (the rest as cleared).
    cRailData* SetRail(s32 i, s32 model, s32 lanes, const std::vector<cRailLink>& links = {});
    // The race's trains and their states (once a test).
    void SetTrains(s32 count);
    // The trains' models and pictures in the manager's slots, as the race's loads leave them.
    void LoadTrains();
    // A session of `view` initialised on the course (the calculation rail is there), its load
    // request done.
    std::unique_ptr<cVant_Game> NewSession(u8 view = 0);
    // The message of the fatal assertion `run` stops with ("" when it does not).
    template <class Run>
    std::string FatalOf(Run run) {
        try {
            run();
        } catch (const FatalError& e) {
            return e.Message();
        }
        return "";
    }

    std::string m_Root;
    std::unique_ptr<SessionApp> m_pApp;
    cVant_Mgr* m_pManager = nullptr;  // the application's
    cScene3D* m_pScene3D = nullptr;
    ScopedFatalThrow m_Fatal;
};
