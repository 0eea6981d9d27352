#pragma once
// A window benchmark's measurement: the real program run under a virtual X display (Mesa's
// software renderer) to the start of a stretch of frames and to its end. `fps` over the stretch
// and its `longest_frame_ms` come from the long run's frame times (VANT_FRAME_TIMES);
// `cpu_ms_per_frame` (the program's and the X server's processor time, every thread) from the
// difference of the two runs, so start-up and shut-down cancel out.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// A folder of its own under the temporary folder, removed with everything in it.
class StartFolder {
public:
    StartFolder();
    ~StartFolder();
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;
    const std::string& Root() const { return m_Root; }  // empty when it could not be made

private:
    std::string m_Root;
};

// One program run in the window: which program, its arguments, and its input up to a last frame.
struct WindowProgram {
    std::string program = "vantgame";
    std::vector<std::string> args;
    std::string (*script)(unsigned lastFrame) = nullptr;
};

// The program started in `root` on the packs of `data`, frames shortRun + 1 to longRun.
void MeasureFrames(benchmark::State& state, const std::string& root, const std::string& data, unsigned shortRun,
                   unsigned longRun, const WindowProgram& run);
// The built program on the built packs, started in a folder of its own; skipped without xvfb-run.
void MeasureOnBuiltPacks(benchmark::State& state, unsigned shortRun, unsigned longRun, const WindowProgram& run);
