/*
 * Turns a command line into one start of the game and reports how it goes. Parse and CheckData
 * refuse bad arguments and races the packs cannot supply; the accepted set-up is kept in a static
 * that CSceneRoadMenu reads in its first update, when it fills the game manager and appends a
 * loading scene. RoadSceneLine and cRoadWatch look through the scene tree once a frame and compare
 * it with what they remember, so that each appearance or hand-over gives one line.
 */
#include "RoadRace.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "Application.h"
#include "Scene/SceneLoad_Vant.h"
#include "Scene/SceneVant.h"
#include "Scene/SceneVant_Select.h"
#include "vant/CpuRouteFile.h"
#include "vant/cVant_Mgr.h"

// Shared by all instances, since the factory that creates the menu takes only the application;
// SetRace has to run before the menu's first update.
cRoadRace CSceneRoadMenu::s_Race;

namespace {

// The game kind whose formations come from the story line-up.
constexpr s32 kStoryKind = 1;

// Searches depth first: a scene, then everything below it, then its next sibling. A null scene
// ends the search, so an empty tree gives null.
CSceneBase* FindIn(CSceneBase* scene, s32 id) {
    for (; scene; scene = scene->GetNext()) {
        if (scene->GetSceneId() == id) return scene;
        if (CSceneBase* found = FindIn(scene->GetChild(), id)) return found;
    }
    return nullptr;
}

// A whole decimal number and nothing else ("1x", "3.7" and "" are not).
bool ParseWhole(const char* text, s32* value) {
    // from_chars takes no leading space or plus sign and reports a number too large for the type
    // as an error, so those fail too. A minus sign passes; ranges are checked by the caller.
    const char* last = text + std::strlen(text);
    const auto [end, error] = std::from_chars(text, last, *value);
    return error == std::errc() && end == last && end != text;
}

// Whether the file opens in the folder of the engine's file access.
bool PackHolds(Engine::IFileAccess* files, const char* folder, const char* name) {
    // The current folder stays changed after the call.
    files->SetCurrentFolder(folder);
    Engine::IFileReader* reader = files->OpenFile(name);
    if (!reader) return false;
    reader->Release();
    return true;
}

}  // namespace

bool cRoadRace::Parse(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "title") == 0) {
        start = kStartTitle;
        return true;
    }
    if (argc == 2 && std::strcmp(argv[1], "options") == 0) {
        start = kStartOptions;
        return true;
    }
    if (argc < 2 || std::strcmp(argv[1], "race") != 0) return false;
    // Options are read in pairs, and a repeated option overwrites the earlier value. A false
    // return may leave some fields already changed.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--kind") {
            if (!ParseWhole(value, &kind)) return false;
        } else if (key == "--map") {
            if (!ParseWhole(value, &map)) return false;
        } else if (key == "--story") {
            if (!ParseWhole(value, &story)) return false;
        } else if (key == "--trains") {
            if (!ParseWhole(value, &trains)) return false;
        } else if (key == "--replay") {
            replay = value;
        } else {
            return false;
        }
    }
    // Catches an option without a value, which the loop never reaches: "race --map 3 --kind" has
    // argc 5, and 5 − 2 is odd.
    if ((argc - 2) % 2 != 0) return false;
    // The map number is not limited here; CheckData decides by whether its course file exists.
    return kind >= 1 && kind <= 3 && story >= 0 && story <= 6 && trains >= 1 && trains <= cVant_Mgr::kTrainMax &&
           (replay.empty() || replay == "record" || replay == "play");
}

std::string cRoadRace::CheckData(Engine::IFileAccess* files, s32 players) const {
    if (start != kStartRace) return "";
    char name[kCpuRouteNameSize];
    // Map 7 gives "Rail007.bin".
    std::snprintf(name, sizeof name, "Rail%03d.bin", map);
    if (!PackHolds(files, "Vant", name)) {
        return "--map " + std::to_string(map) + ": there is no such map (no course file Vant/" + name + ")";
    }
    // Every train after the human players' is driven along its CPU route file.
    s32 routes = players;
    // Stops at the first missing route, since trains are numbered without gaps. With one player
    // and route files for trains 1 to 3 only, routes ends at 4 and a request for 5 trains is
    // refused.
    while (routes < cVant_Mgr::kTrainMax) {
        FormatCpuRouteName(name, map, routes);
        if (!PackHolds(files, "Vant", name)) break;
        ++routes;
    }
    if (trains > routes) {
        return "--trains " + std::to_string(trains) + ": map " + std::to_string(map) + " starts at most " +
               std::to_string(routes) + " trains in kind " + std::to_string(kind) + " (" + std::to_string(players) +
               " player(s) and CPU routes for " + std::to_string(routes - players) + " more)";
    }
    return "";
}

// The game kind is set up first because the player count read in the loop depends on it, and the
// line-up is filled before it is read. The story number indexes the line-up directly, so it must
// already have passed Parse.
void CSceneRoadMenu::SetUpRace(cVant_Mgr* mgr, const cRoadRace& race) {
    mgr->SetGameKind(race.kind);
    mgr->SetupGameKind();
    mgr->SetMapNo(race.map);
    mgr->SetStoryNo(race.story);
    mgr->SetTrainCount(race.trains);
    mgr->ClearFormation();
    CSceneVant_Select::FillStoryLineup();
    const cStoryLineup& lineup = g_StoryLineup[race.story];
    for (s32 i = 0; i < race.trains; ++i) {
        // Outside the story kind, or past the line-up's slots, a train takes its own index as
        // formation: three trains in kind 2 get 0, 1 and 2.
        const bool fromLineup = race.kind == kStoryKind && i < cStoryLineup::kSlotCount;
        mgr->SetFormation(i, fromLineup ? lineup.m_nFormation[i] : i);
        mgr->SetDriveKind(i, i < mgr->GetPlayerCount() ? cVant_Mgr::kDriveHuman : cVant_Mgr::kDriveCpu);
    }
    if (race.replay.empty()) {
        mgr->LockReplay(true);
    } else {
        mgr->SetReplayMode(race.replay == "record");
        mgr->LockReplay(false);
    }
}

s32 CSceneRoadMenu::Update() {
    if (IsState(0)) {
        // The state moves on before anything else, so a further update cannot append a second
        // loading scene.
        SetState(1);
        if (s_Race.start == cRoadRace::kStartNone) {
            Exit();
            return CSceneBase::Update();
        }
        s32 next = kSceneRaceBuild;
        if (s_Race.start == cRoadRace::kStartTitle) next = kSceneTitle;
        else if (s_Race.start == cRoadRace::kStartOptions) next = kSceneOption;
        else SetUpRace(GetGameManager(), s_Race);
        // The menu is leaving, so its successor is added to the parent and not below the menu
        // itself.
        Exit();
        CSceneBase* parent = GetParent();
        parent->SetNextSceneId(next);
        parent->AddChild(new CSceneLoad_Vant(GetApp(), next, 0));
    }
    return CSceneBase::Update();
}

std::string RoadSceneLine(CSceneBase* root, s32& lastId) {
    static const struct {
        s32 id;
        const char* name;
    } kNamed[] = {{kSceneTitle, "title"}, {kSceneSelect, "select"}, {kSceneOption, "options"}};
    for (const auto& named : kNamed) {
        // The first match in table order wins when several of these scenes exist at once.
        if (!FindIn(root, named.id)) continue;
        if (named.id == lastId) return "";
        lastId = named.id;
        return std::string("ROAD SCENE : ") + named.name;
    }
    // Forgetting the last scene once none is present lets the same one be reported again when it
    // returns.
    lastId = -1;
    return "";
}

// The cast relies on the id kSceneRace being used by CSceneVant alone.
CSceneVant* cRoadWatch::FindRace(CSceneBase* root) { return static_cast<CSceneVant*>(FindIn(root, kSceneRace)); }

// Returns true once at most: in the first call that finds no race after an earlier call saw one.
// The frame count and goal are copied while the race exists, so EndLine can still give them after
// the scene has gone.
bool cRoadWatch::Step(CSceneBase* root, cVant_Mgr* mgr) {
    if (m_bEnded) return false;
    if (CSceneVant* race = FindRace(root)) {
        m_bRaceSeen = true;
        m_nFrames = race->GetRaceFrames();
        // Only the first goal is kept; without one, EndLine prints −1.
        if (m_nGoal < 0 && mgr->IsGoalReached() && !mgr->IsRaceFinished()) m_nGoal = mgr->GetGoalTrain();
        return false;
    }
    if (!m_bRaceSeen) return false;
    m_bEnded = true;
    return true;
}

std::string cRoadWatch::EndLine() const {
    return "ROAD RACE END : frame " + std::to_string(m_nFrames) + " goal " + std::to_string(m_nGoal);
}

std::string cRoadWatch::StartLine(cVant_Mgr* mgr) {
    std::string formations, drives;
    for (s32 i = 0; i < mgr->GetTrainCount(); ++i) {
        // Each number brings its own leading space, so the labels below end without one.
        formations += " " + std::to_string(mgr->GetFormationIndex(i));
        drives += " " + std::to_string(mgr->GetDriveKind(i));
    }
    return "ROAD RACE START : map " + std::to_string(mgr->GetMapNo()) + " story " + std::to_string(mgr->GetStoryNo()) +
           " trains " + std::to_string(mgr->GetTrainCount()) + " formations" + formations + " drives" + drives;
}
