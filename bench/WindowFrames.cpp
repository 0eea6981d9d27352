/*
 * Runs a program twice from one folder, to a short and then a long frame limit, and turns the
 * recorded frame starts and processor times into benchmark figures. Each run goes through TimeRun,
 * which prepares the input script, clears the old frame times, starts the program and reads the
 * new times back. MeasureFrames takes its wall times from the long run alone and uses the short
 * run just for the processor time to subtract. Both runs share the same file names in the folder,
 * so they have to follow one another.
 */
#include "WindowFrames.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "WindowRun.h"

namespace fs = std::filesystem;

StartFolder::StartFolder() {
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable string and holds
    // the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "vant_bench_window_XXXXXX").string();
    if (mkdtemp(pattern.data())) m_Root = pattern;
}

StartFolder::~StartFolder() {
    std::error_code error;
    if (!m_Root.empty()) fs::remove_all(m_Root, error);
}

namespace {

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
    // Reading stops at the first line that is not the next frame in sequence, so a gap or a
    // cut-off line gives a shorter list, which TimeRun then counts as a failed run.
    while (in >> frame >> micros && frame == starts.size() + 1) {
        starts.push_back(double(micros) / 1e6);
    }
    return starts;
}

Timing TimeRun(const std::string& root, const std::string& data, unsigned frames, const WindowProgram& run) {
    WindowRunOptions options;
    options.startFolder = root;
    options.dataFolder = data;
    options.frames = frames;
    options.program = run.program;
    options.args = run.args;
    if (run.script) {
        options.inputScript = root + "/input.txt";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the program starts.
        std::ofstream(options.inputScript) << run.script(frames);
    }
    options.frameTimes = root + "/frames.txt";
    // Without this, a run that wrote no times could be judged by those the previous run left under
    // the same name.
    std::remove(options.frameTimes.c_str());
    const WindowRunResult result = RunInWindow(options);
    Timing timing;
    timing.cpu = result.cpuSeconds;
    timing.frameStarts = ReadFrameStarts(options.frameTimes);
    timing.ok = result.exited && result.status == 0 && timing.frameStarts.size() == frames;
    return timing;
}

}  // namespace

// shortRun must be at least 1 and below longRun, because frame shortRun's start is looked up and
// the difference is a divisor.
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
        // Index n holds frame n + 1, so limits of 60 and 180 give starts[179] - starts[59], which
        // spans exactly 120 frame intervals.
        const double elapsed = starts[longRun - 1] - starts[shortRun - 1];
        // Walks the same intervals that add up to elapsed; the maximum is kept across all
        // iterations, not averaged.
        for (unsigned f = shortRun; f < longRun; ++f) {
            longest = std::max(longest, starts[f] - starts[f - 1]);
        }
        // Counts as the iteration's time only for benchmarks registered with UseManualTime; the
        // value is seconds for one frame, not for the stretch.
        state.SetIterationTime(elapsed / frames);
        wall += elapsed;
        cpu += b.cpu - a.cpu;
    }
    const double runs = double(state.iterations());
    state.counters["fps"] = frames * runs / wall;
    state.counters["longest_frame_ms"] = longest * 1000.0;
    state.counters["cpu_ms_per_frame"] = cpu / (frames * runs) * 1000.0;
}

void MeasureOnBuiltPacks(benchmark::State& state, unsigned shortRun, unsigned longRun, const WindowProgram& run) {
    if (!IsXvfbAvailable()) {
        state.SkipWithError("xvfb-run is not installed");
        return;
    }
    StartFolder folder;
    MeasureFrames(state, folder.Root(), VANT_BIN_DIR, shortRun, longRun, run);
}
