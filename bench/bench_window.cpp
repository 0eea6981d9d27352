// Frames per second of the real program in a 1280×720 window under a virtual X display (Mesa's
// software renderer): the top menu; the battle (entered from the menu, the battle tests' anime
// files and models filling in what the generated packs lack); through the road program a race on
// one screen (the player standing, then at full power), a race on two, a story race and the title
// after its opening; and the selection in versus with both players' 3D previews, each over a
// stretch of frames (see WindowFrames.h). The program keeps to 60 frames per second, so `fps`
// shows whether it holds the pace over the stretch, `longest_frame_ms` its slowest frame and
// `cpu_ms_per_frame` the cost under it. Needs xvfb-run; without it the benchmarks report an
// error and are skipped.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "WindowFrames.h"
#include "WindowRun.h"

namespace {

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
