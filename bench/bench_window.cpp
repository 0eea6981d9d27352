// Frames per second of the real program in a 1280×720 window under a virtual X display (Mesa's
// software renderer): the top menu, and the battle (entered from the menu, the battle tests' anime
// files and models filling in what the generated packs lack). Each figure is the difference of
// two runs of different lengths, so start-up, the X server and shut-down cancel out. The program
// keeps to 60 frames per second, so `fps` shows whether it holds the pace; `cpu_ms_per_frame`
// (the program's and the X server's processor time, every thread) shows the cost under it.
// Needs xvfb-run; without it the benchmarks report an error and are skipped.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/time.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "WindowRun.h"

namespace {

namespace fs = std::filesystem;

double Now() {
    timeval t{};
    gettimeofday(&t, nullptr);
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

class StartFolder {
public:
    StartFolder() {
        std::string pattern = (fs::temp_directory_path() / "vant_bench_window_XXXXXX").string();
        if (mkdtemp(pattern.data())) m_Root = pattern;
    }
    ~StartFolder() {
        std::error_code error;
        if (!m_Root.empty()) fs::remove_all(m_Root, error);
    }
    const std::string& Root() const { return m_Root; }

private:
    std::string m_Root;
};

struct Timing {
    double wall = 0, cpu = 0;
    bool ok = false;
};

Timing TimeRun(const std::string& root, const std::string& data, unsigned frames, const std::string& script) {
    WindowRunOptions options;
    options.startFolder = root;
    options.dataFolder = data;
    options.frames = frames;
    if (!script.empty()) {
        options.inputScript = root + "/input.txt";
        std::ofstream(options.inputScript) << script;
    }
    const double start = Now();
    const WindowRunResult run = RunInWindow(options);
    Timing timing;
    timing.wall = Now() - start;
    timing.cpu = run.cpuSeconds;
    timing.ok = run.exited && run.status == 0;
    return timing;
}

// Runs `shortRun` and `longRun` frames and reports the frames between them.
void MeasureFrames(benchmark::State& state, const std::string& root, const std::string& data, unsigned shortRun,
                   unsigned longRun, bool battle) {
    const unsigned frames = longRun - shortRun;
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const Timing a = TimeRun(root, data, shortRun, battle ? BattleScript(shortRun) : "");
        const Timing b = TimeRun(root, data, longRun, battle ? BattleScript(longRun) : "");
        if (!a.ok || !b.ok) {
            state.SkipWithError("the program did not run to its frame limit");
            return;
        }
        state.SetIterationTime((b.wall - a.wall) / frames);
        wall += b.wall - a.wall;
        cpu += b.cpu - a.cpu;
    }
    const double runs = double(state.iterations());
    state.counters["fps"] = frames * runs / wall;
    state.counters["cpu_ms_per_frame"] = cpu / (frames * runs) * 1000.0;
}

void BM_WindowTopMenuFrames(benchmark::State& state) {
    if (!IsXvfbAvailable()) {
        state.SkipWithError("xvfb-run is not installed");
        return;
    }
    StartFolder folder;
    MeasureFrames(state, folder.Root(), VANT_BIN_DIR, 120, 1320, false);
}
BENCHMARK(BM_WindowTopMenuFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Frames 400 to 1600 are all battle: command entry, attacks with their animations, messages.
void BM_WindowBattleFrames(benchmark::State& state) {
    if (!IsXvfbAvailable()) {
        state.SkipWithError("xvfb-run is not installed");
        return;
    }
    StartFolder folder;
    if (!PrepareBattleFolder(folder.Root())) {
        state.SkipWithError("cannot assemble the battle folder");
        return;
    }
    MeasureFrames(state, folder.Root(), folder.Root(), 400, 1600, true);
}
BENCHMARK(BM_WindowBattleFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
