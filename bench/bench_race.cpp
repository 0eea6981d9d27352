// A settled race frame: the real application on the generated packs, headless, a course-mode
// race of one, three and six trains on the title's course (the course whose sample data starts
// six trains and gives every start a CPU route) run by the CPU driver, timed per whole frame
// (race update and the three draw passes) once the loading is over and the count-down has run.
// The counters split the frame into the scene update and the draw passes; a second benchmark
// times the race's parts one after another in the settled six-train race: the trains (status,
// move, pose), the contact pass, the rail sections (streaming and posing) and the drawing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "Application.h"
#include "LapTimer.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "RoadRace.h"
#include "Scene/SceneVant.h"
#include "vant/MapData.h"
#include "vant/TrainState.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace fs = std::filesystem;

namespace {

class BenchRaceApp : public CApplication {
public:
    bool Start() { return StartUp(); }
    bool Frame() { return RunOneFrame(); }
    CSceneVant* Race() { return cRoadWatch::FindRace(m_pSceneRoot); }
    cVant_Mgr* Manager() { return m_pGameManager; }

    // One frame as the main loop runs it, with the engine's frame (its scenes rendered, its
    // sound mixed), the scene update and the draw passes timed apart (seconds added to each).
    bool TimedFrame(double* engine, double* update, double* draw) {
        const double start = MonotonicSeconds();
        if (m_pCore->RunFrame(m_bRunFlag) == 0) return false;
        *engine += MonotonicSeconds() - start;
        MeasureFrameTime();
        for (Engine::IPlayerInput* input : m_pInput) {
            if (input) input->Update();
        }
        m_pGameManager->UpdateTimeScale();
        const double t0 = MonotonicSeconds();
        m_pSceneRoot->Update();
        const double t1 = MonotonicSeconds();
        DrawScene();
        const double t2 = MonotonicSeconds();
        ApplyScreenMode();
        *update += t1 - t0;
        *draw += t2 - t1;
        return true;
    }
    // The three draw passes of a frame alone.
    void Draw() { DrawScene(); }

protected:
    void InstallTopMenuFactory() override { CSceneBase::SetTopMenuFactory(&CSceneRoadMenu::CreateScene); }
};

// A temporary start folder with the headless settings, made current for the race.
class BenchFolder {
public:
    BenchFolder() : m_Previous(fs::current_path()) {
        std::string root = (fs::temp_directory_path() / "vant_bench_race_XXXXXX").string();
        if (!mkdtemp(root.data())) std::abort();
        m_Root = root;
        fs::current_path(m_Root);
        setenv("VANT_ENGINE", "headless", 1);
        setenv("VANT_FRAMES", "0", 1);
        setenv("VANT_DATA", VANT_BIN_DIR, 1);
        unsetenv("VANT_INPUT");
    }
    ~BenchFolder() {
        fs::current_path(m_Previous);
        std::error_code error;
        fs::remove_all(m_Root, error);
    }

private:
    fs::path m_Previous;
    fs::path m_Root;
};

// Starts the race of `trains` on the title's course and runs it past its count-down; false when
// it never gets there.
bool SettledRace(BenchRaceApp& app, s32 trains) {
    cRoadRace race;
    race.kind = 3;
    race.map = 1;
    race.story = 0;
    race.trains = trains;
    CSceneRoadMenu::SetRace(race);
    if (!app.Start()) return false;
    bool racing = false;
    for (s32 i = 0; i < 4000 && !racing; ++i) {
        app.Frame();
        racing = app.Race() && app.Race()->IsState(CSceneVant::kStateRunning);
    }
    for (s32 i = 0; i < 300; ++i) app.Frame();  // past the count-down
    return racing;
}

void RaceFrame(benchmark::State& state) {
    BenchFolder folder;
    {
        BenchRaceApp app;
        if (!SettledRace(app, static_cast<s32>(state.range(0)))) {
            state.SkipWithError("the race did not start");
        } else {
            double engine = 0.0;
            double update = 0.0;
            double draw = 0.0;
            for (auto _ : state) {
                if (!app.TimedFrame(&engine, &update, &draw)) break;
            }
            const double frames = double(state.iterations());
            state.counters["engine_ms"] = frames > 0 ? engine * 1000.0 / frames : 0.0;
            state.counters["update_ms"] = frames > 0 ? update * 1000.0 / frames : 0.0;
            state.counters["draw_ms"] = frames > 0 ? draw * 1000.0 / frames : 0.0;
            state.counters["racing"] = app.Race() ? 1 : 0;
        }
    }
}

// Where a six-train frame's time goes: the parts of the race frame run one after another on
// the settled race's view 0 (the trains move on as in the race), each timed on its own.
void RaceFrameParts(benchmark::State& state) {
    BenchFolder folder;
    {
        BenchRaceApp app;
        if (!SettledRace(app, 6)) {
            state.SkipWithError("the race did not start");
        } else {
            cVant_Mgr* mgr = app.Manager();
            cVant_Game* game = app.Race()->GetView(0)->GetGame();
            const s32 trains = game->GetTrainCount();
            const s32 rails = mgr->GetMapData()->m_nRailCount;
            enum { kTrains, kContact, kRails, kDraw, kParts };
            cLapTimer<kParts> laps({"trains_ms", "contact_ms", "rails_ms", "draw_ms"});
            bool streamed = true;
            for (auto _ : state) {
                laps.Start();
                for (s32 i = 0; i < trains; ++i) {
                    cVant_Train* train = game->GetTrain(i);
                    train->UpdateFlags(1.0f);
                    train->Move(1.0f);
                }
                for (s32 i = 0; i < trains; ++i) {
                    cVant_Train* train = game->GetTrain(i);
                    train->UpdatePose(1.0f);
                    train->GetState()->UpdateSpeedFactor();
                    train->GetState()->UpdateContactFactor(1.0f);
                }
                laps.Lap(kTrains);
                cVant_Train::ContactPass(game->GetTrain(0), trains);
                laps.Lap(kContact);
                cBoneObjMgr* pool = game->GetRailPool();
                streamed = pool->StreamRails(rails, game->GetCameraState()->m_Eye) && streamed;
                pool->Update();
                laps.Lap(kRails);
                app.Draw();
                laps.Lap(kDraw);
            }
            if (!streamed) state.SkipWithError("the rail sections did not fit the pool");
            laps.Report(state);
        }
    }
}

}  // namespace

BENCHMARK(RaceFrame)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);
BENCHMARK(RaceFrameParts)->Unit(benchmark::kMillisecond);
