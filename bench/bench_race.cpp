// A settled race frame: the real application on the generated packs, headless, a course-mode
// race of one and of three trains on the title's course (the course whose sample data gives
// every start a CPU route) run by the CPU driver, timed per whole frame (race update and the
// three draw passes) once the loading is over and the count-down has run.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "Application.h"
#include "RoadRace.h"
#include "Scene/SceneVant.h"

namespace fs = std::filesystem;

namespace {

class BenchRaceApp : public CApplication {
public:
    bool Start() { return StartUp(); }
    bool Frame() { return RunOneFrame(); }
    CSceneVant* Race() { return cRoadWatch::FindRace(m_pSceneRoot); }

protected:
    void InstallTopMenuFactory() override { CSceneBase::SetTopMenuFactory(&CSceneRoadMenu::CreateScene); }
};

void RaceFrame(benchmark::State& state) {
    const fs::path previous = fs::current_path();
    std::string root = (fs::temp_directory_path() / "vant_bench_race_XXXXXX").string();
    if (!mkdtemp(root.data())) std::abort();
    fs::current_path(root);
    setenv("VANT_ENGINE", "headless", 1);
    setenv("VANT_FRAMES", "0", 1);
    setenv("VANT_DATA", VANT_BIN_DIR, 1);
    unsetenv("VANT_INPUT");
    cRoadRace race;
    race.kind = 3;
    race.map = 1;
    race.story = 0;
    race.trains = static_cast<s32>(state.range(0));
    CSceneRoadMenu::SetRace(race);
    {
        BenchRaceApp app;
        if (!app.Start()) {
            state.SkipWithError("start-up failed");
        } else {
            bool racing = false;
            for (s32 i = 0; i < 4000 && !racing; ++i) {
                app.Frame();
                racing = app.Race() && app.Race()->IsState(CSceneVant::kStateRunning);
            }
            for (s32 i = 0; i < 300; ++i) app.Frame();  // past the count-down
            if (!racing) state.SkipWithError("the race did not start");
            for (auto _ : state) {
                if (!app.Frame()) break;
            }
        }
    }
    fs::current_path(previous);
    std::error_code error;
    fs::remove_all(root, error);
}

}  // namespace

BENCHMARK(RaceFrame)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);
