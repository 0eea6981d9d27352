// The train road in a window under a virtual X display: the road program runs the story race
// of the player's train alone with the train road's input script (see race/TrainRoadScript.h,
// whose outcome the in-process race test checks frame by frame). The screenshots show the cab,
// the chase and the rear cameras the camera key steps through, and the event camera on the car
// that crashed on the merge; the sound file holds the race's sound with the crash.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "WindowRunFixture.h"
#include "race/TrainRoadScript.h"

namespace {

using namespace TrainRoad;

class TrainWindowTest : public WindowRunFixture {
protected:
    TrainWindowTest() : WindowRunFixture("vant_train_window_") {}
};

// The race view without the speed meter's dial in the lower right.
constexpr int kViewW = 1000, kViewH = 720;

TEST_F(TrainWindowTest, CamerasTrackChangeAndACrashWithItsEventCamera) {
    WindowRunOptions options = Road(kLastFrame,
                                    {"race", "--kind", std::to_string(kKind), "--map", std::to_string(kMap), "--story",
                                     std::to_string(kStory), "--trains", std::to_string(kTrains)},
                                    Script());
    const std::vector<std::pair<unsigned, std::string>> shots = {
        {kCabShot, "cab.png"}, {kChaseShot, "chase.png"}, {kRearShot, "rear.png"}, {kEventShot, "event.png"}};
    for (const auto& [frame, name] : shots) {
        options.shots += (options.shots.empty() ? "" : ",") + std::to_string(frame) + ":" + PathOf(name);
    }
    options.audioFile = PathOf("sound.raw");
    const WindowRunResult run = RunInWindow(options);
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);

    std::vector<Picture> pictures;
    for (const auto& shot : shots) {
        pictures.push_back(ReadPng(PathOf(shot.second)));
        ASSERT_EQ(pictures.back().width, 1280) << shot.second << "\n" << Diagnose(run);
        EXPECT_GT(pictures.back().CountLit(0, 0, kViewW, kViewH), 200000) << shot.second << ": a view was drawn";
        // Ground and sky in every direction a camera looks: no black below the horizon.
        EXPECT_LT(kViewW * kViewH - pictures.back().CountLit(0, 0, kViewW, kViewH, 4), 6000)
            << shot.second << ": black where the world should be";
    }
    // Every camera sees the scene from elsewhere: each shot differs from the others over much of
    // the view.
    for (std::size_t a = 0; a < pictures.size(); ++a) {
        for (std::size_t b = a + 1; b < pictures.size(); ++b) {
            EXPECT_GT(pictures[a].CountChanged(pictures[b], 0, 0, kViewW, kViewH), 150000)
                << shots[a].second << " against " << shots[b].second;
        }
    }
    int loudest = 0;
    for (const std::int16_t sample : ReadSamples(PathOf("sound.raw"))) loudest = std::max(loudest, std::abs(int(sample)));
    EXPECT_GT(loudest, 1000) << "the race is heard: the train, the clash of the crash";
}

}  // namespace
