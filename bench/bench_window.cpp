// Frames per second of the real program in a 1280×720 window under a virtual X display (Mesa's
// software renderer): the top menu; the battle (entered from the menu, the battle tests' anime
// files and models filling in what the generated packs lack); through the road program a race on
// one screen (the player standing, then at full power), a race on two, a story race and the title
// after its opening; and the selection in versus with both players' 3D previews, each over a
// stretch of frames. The program keeps to 60 frames per second, so `fps` (from the times the
// window took each frame up, VANT_FRAME_TIMES) shows whether it holds the pace over the stretch
// and `longest_frame_ms` its slowest frame; `cpu_ms_per_frame` (the program's and the X
// server's processor time, every thread, from the difference of a run to the stretch's start
// and one to its end, so start-up and shut-down cancel out) shows the cost under it.
// Needs xvfb-run; without it the benchmarks report an error and are skipped.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WindowRun.h"

namespace {

namespace fs = std::filesystem;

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
    double cpu = 0;
    std::vector<double> frameStarts;  // seconds after frame 1's start, frame 1 first
    bool ok = false;
};

// The window's frame times (VANT_FRAME_TIMES): a line per frame, its number and its start in
// microseconds.
std::vector<double> ReadFrameStarts(const std::string& path) {
    std::vector<double> starts;
    std::ifstream in(path);
    unsigned long long frame = 0, micros = 0;
    while (in >> frame >> micros && frame == starts.size() + 1) {
        starts.push_back(double(micros) / 1e6);
    }
    return starts;
}

// One program run in the window: which program, its arguments, and its input up to a last frame.
struct WindowProgram {
    std::string program = "vantgame";
    std::vector<std::string> args;
    std::string (*script)(unsigned lastFrame) = nullptr;
};

Timing TimeRun(const std::string& root, const std::string& data, unsigned frames, const WindowProgram& run) {
    WindowRunOptions options;
    options.startFolder = root;
    options.dataFolder = data;
    options.frames = frames;
    options.program = run.program;
    options.args = run.args;
    if (run.script) {
        options.inputScript = root + "/input.txt";
        std::ofstream(options.inputScript) << run.script(frames);
    }
    options.frameTimes = root + "/frames.txt";
    std::remove(options.frameTimes.c_str());
    const WindowRunResult result = RunInWindow(options);
    Timing timing;
    timing.cpu = result.cpuSeconds;
    timing.frameStarts = ReadFrameStarts(options.frameTimes);
    timing.ok = result.exited && result.status == 0 && timing.frameStarts.size() == frames;
    return timing;
}

// Runs `shortRun` and `longRun` frames and reports the frames between them: their rate and the
// longest of them from the long run's frame times, their processor time from the difference of
// the two runs.
void MeasureFrames(benchmark::State& state, const std::string& root, const std::string& data, unsigned shortRun,
                   unsigned longRun, const WindowProgram& run) {
    const unsigned frames = longRun - shortRun;
    double wall = 0, cpu = 0, longest = 0;
    for (auto _ : state) {
        const Timing a = TimeRun(root, data, shortRun, run);
        const Timing b = TimeRun(root, data, longRun, run);
        if (!a.ok || !b.ok) {
            state.SkipWithError("the program did not run to its frame limit");
            return;
        }
        const std::vector<double>& starts = b.frameStarts;
        const double elapsed = starts[longRun - 1] - starts[shortRun - 1];
        for (unsigned f = shortRun; f < longRun; ++f) {
            longest = std::max(longest, starts[f] - starts[f - 1]);
        }
        state.SetIterationTime(elapsed / frames);
        wall += elapsed;
        cpu += b.cpu - a.cpu;
    }
    const double runs = double(state.iterations());
    state.counters["fps"] = frames * runs / wall;
    state.counters["longest_frame_ms"] = longest * 1000.0;
    state.counters["cpu_ms_per_frame"] = cpu / (frames * runs) * 1000.0;
}

// The built program on the built packs, started in a folder of its own.
void MeasureOnBuiltPacks(benchmark::State& state, unsigned shortRun, unsigned longRun, const WindowProgram& run) {
    if (!IsXvfbAvailable()) {
        state.SkipWithError("xvfb-run is not installed");
        return;
    }
    StartFolder folder;
    MeasureFrames(state, folder.Root(), VANT_BIN_DIR, shortRun, longRun, run);
}

WindowProgram Road(std::vector<std::string> args, std::string (*script)(unsigned) = nullptr) {
    return {"vant_road", std::move(args), script};
}

void BM_WindowTopMenuFrames(benchmark::State& state) { MeasureOnBuiltPacks(state, 120, 1320, WindowProgram{}); }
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
    MeasureFrames(state, folder.Root(), folder.Root(), 400, 1600, WindowProgram{"vantgame", {}, &BattleScript});
}
BENCHMARK(BM_WindowBattleFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A race on one screen with three trains (the player's stands at the start), from frame 300 on:
// the course loaded and the count-down over.
void BM_WindowOneScreenRaceFrames(benchmark::State& state) {
    MeasureOnBuiltPacks(state, 300, 900, Road({"race", "--kind", "1", "--map", "3", "--story", "1", "--trains", "3"}));
}
BENCHMARK(BM_WindowOneScreenRaceFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same race with the player at full power from frame 200: from frame 300 on at speed, the
// view drawn with its zoom blur and focus lines.
std::string FullPower(unsigned lastFrame) {
    return "200 0 0x2C down\n" + std::to_string(lastFrame) + " 0 0x2C up\n";
}

void BM_WindowOneScreenRaceAtSpeedFrames(benchmark::State& state) {
    MeasureOnBuiltPacks(state, 300, 900,
                        Road({"race", "--kind", "1", "--map", "3", "--story", "1", "--trains", "3"}, &FullPower));
}
BENCHMARK(BM_WindowOneScreenRaceAtSpeedFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A versus race: two views of the course, each drawn into its own half of the screen.
void BM_WindowTwoScreenRaceFrames(benchmark::State& state) {
    MeasureOnBuiltPacks(state, 300, 900, Road({"race", "--kind", "2", "--map", "20", "--story", "0", "--trains", "2"}));
}
BENCHMARK(BM_WindowTwoScreenRaceFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// A story race with two trains on the second course.
void BM_WindowStoryRaceFrames(benchmark::State& state) {
    MeasureOnBuiltPacks(state, 300, 900, Road({"race", "--kind", "1", "--map", "2", "--story", "0", "--trains", "2"}));
}
BENCHMARK(BM_WindowStoryRaceFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// S at frame 300 skips the opening's pages and its glide ends about 290 frames later: from frame
// 900 on, the logo over the 3D demo race, decide never pressed.
std::string SkipTheOpening(unsigned) { return Press(300, "0x1F"); }

void BM_WindowTitleFrames(benchmark::State& state) {
    MeasureOnBuiltPacks(state, 900, 1500, Road({"title"}, &SkipTheOpening));
}
BENCHMARK(BM_WindowTitleFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The selection's menu, right to versus and decide: from frame 500 on both players' cards with
// their 3D previews of stage and train.
std::string ChooseVersus(unsigned) { return Press(300, "0xCD") + Press(340, "0x2C"); }

void BM_WindowSelectionFrames(benchmark::State& state) {
    MeasureOnBuiltPacks(state, 500, 1100, WindowProgram{"vant_select_view", {}, &ChooseVersus});
}
BENCHMARK(BM_WindowSelectionFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
