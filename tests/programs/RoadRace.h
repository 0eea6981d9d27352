#pragma once
// The road to a race that the game's own top menu does not offer: a stand-in top menu that
// starts a race the way the selection scene does (game kind, map, story, trains, formations,
// drivers, replay direction) and hands over to the game loading scene, and a watcher that
// sees the race hand over to the scene after it.
#include <string>

#include "Engine/IFileAccess.h"
#include "Scene/SceneBase.h"

class CSceneVant;

struct cRoadRace {
    // Where the stand-in top menu leaves for: a race, the title or the options; or nowhere, when
    // the program ends before its first frame.
    enum Start : s32 { kStartRace, kStartTitle, kStartOptions, kStartNone };
    Start start = kStartRace;
    s32 kind = 1;
    s32 map = 2;
    s32 story = 0;
    s32 trains = 2;
    // "" leaves the replay locked; "record" or "play" frees it in that direction.
    std::string replay;

    // Reads "race --kind K --map M --story S --trains N [--replay record|play]", "title" or
    // "options"; false on anything else (numbers are whole decimal numbers, nothing after them).
    bool Parse(int argc, char** argv);
    // For a race: "" when the packs hold the map's course file and a CPU route for every train
    // after the `players` human ones; otherwise why not, naming the map and what it offers.
    std::string CheckData(Engine::IFileAccess* files, s32 players) const;
};

// The stand-in top menu: on its first update it sets the race up and leaves for the loading
// scene of a race, or leaves for the loading scene of the title or the options.
class CSceneRoadMenu : public CSceneBase {
public:
    explicit CSceneRoadMenu(CApplication* app) : CSceneBase(app) {}
    s32 Update() override;
    s32 GetSceneId() override { return kSceneDebugMenu; }

    // The race the next stand-in menu starts.
    static void SetRace(const cRoadRace& race) { s_Race = race; }
    static CSceneBase* CreateScene(CApplication* app) { return new CSceneRoadMenu(app); }
    // What the stand-in does on the game manager, and the loading scene it appends.
    static void SetUpRace(cVant_Mgr* mgr, const cRoadRace& race);

private:
    static cRoadRace s_Race;
};

// The line the road prints when the title, the selection or the options scene appears below
// `root` (those scenes print none themselves): "ROAD SCENE : title" and the like; "" in other
// frames. `lastId` keeps the scene seen in the frame before.
std::string RoadSceneLine(CSceneBase* root, s32& lastId);

// Watches the scene tree once a frame for the race and its hand-over.
class cRoadWatch {
public:
    // The race scene below `root`, or null.
    static CSceneVant* FindRace(CSceneBase* root);
    // Call after every frame; true in the frame the race has handed over to its successor.
    bool Step(CSceneBase* root, cVant_Mgr* mgr);
    bool IsRaceSeen() const { return m_bRaceSeen; }
    s32 GetFrames() const { return m_nFrames; }
    s32 GetGoalTrain() const { return m_nGoal; }
    // "ROAD RACE END : frame F goal T"
    std::string EndLine() const;
    // The set-up the race was built from, for the frame it is first seen:
    // "ROAD RACE START : map M story S trains N formations F0 F1 .. drives D0 D1 .."
    static std::string StartLine(cVant_Mgr* mgr);

private:
    bool m_bRaceSeen = false;
    bool m_bEnded = false;
    s32 m_nFrames = 0;
    s32 m_nGoal = -1;
};
