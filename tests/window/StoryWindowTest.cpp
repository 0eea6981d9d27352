// Story race 0 in a window under a virtual X display, through the road program on the generated
// packs: the dispatcher's start cut-in with his face and a readable text, and his verdict under
// the finish banner, with the voices heard. Voices play in real time while frames run at the
// speed the display allows, so the moments move from run to run: each is looked for in a series
// of screenshots. (Whether the rival's panel comes depends on how close the trains are when the
// curve scene waits for it, which moves with the frame rate too; the comic tests check it.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "WindowRunFixture.h"

namespace {

class StoryWindowTest : public WindowRunFixture {
protected:
    StoryWindowTest() : WindowRunFixture("vant_story_window_") {}

    // Screenshots every `step` frames from `first` to `last`, added to the run's list.
    void ShootEvery(unsigned first, unsigned last, unsigned step) {
        for (unsigned frame = first; frame <= last; frame += step) {
            m_Shots += (m_Shots.empty() ? "" : ",") + std::to_string(frame) + ":" + ShotPath(frame);
            m_Frames.push_back(frame);
        }
    }
    std::string ShotPath(unsigned frame) const { return PathOf("shot" + std::to_string(frame) + ".png"); }

    // The first screenshot of frames [first, last] for which `shows` holds; 0 when none.
    unsigned FindShot(unsigned first, unsigned last, const std::function<bool(const Picture&)>& shows) const {
        for (unsigned frame : m_Frames) {
            if (frame < first || frame > last) continue;
            const Picture shot = ReadPng(ShotPath(frame));
            if (shot.width == 1280 && shows(shot)) return frame;
        }
        return 0;
    }

    std::string m_Shots;
    std::vector<unsigned> m_Frames;
};

// Where the dispatcher's portrait rests, standing on the message window (his start and verdict
// cut-ins slide in from the left and do not shake), and the finish banner.
constexpr int kFaceX = 10, kFaceY = 253, kFaceSize = 128;
constexpr int kBannerX = 420, kBannerY = 220, kBannerW = 460, kBannerH = 150;

// White text in the message window.
bool ShowsText(const Picture& shot) {
    return shot.CountWhere(kTextX, kTextY, kTextW, kTextH,
                       [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }) > 500;
}

// The mean difference per channel between the face picture and the screen where it rests.
double FaceDifference(const Picture& shot, const Picture& face) {
    double sum = 0;
    for (int j = 0; j < kFaceSize; j += 2) {
        for (int i = 0; i < kFaceSize; i += 2) {
            const std::uint8_t* a = shot.At(kFaceX + i, kFaceY + j);
            const std::uint8_t* b = face.At(i, j);
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a[c]) - int(b[c]));
        }
    }
    return sum / (3.0 * (kFaceSize / 2) * (kFaceSize / 2));
}

// The pale gold letters of the finish banner.
bool ShowsBanner(const Picture& shot) {
    return shot.CountWhere(kBannerX, kBannerY, kBannerW, kBannerH, [](const std::uint8_t* p) {
               return p[0] > 200 && p[1] > 150 && p[2] < 150;
           }) > 5000;
}

TEST_F(StoryWindowTest, TheDispatchersStartAndVerdictAreSeenAndHeard) {
    // Power held from the start: the player's train passes the curve scene while it still speaks
    // and wins; the race hands over (and the program ends) a few hundred frames after the goal.
    ShootEvery(150, 600, 30);
    ShootEvery(1000, 2100, 30);
    WindowRunOptions options =
        Road(2100, {"race", "--kind", "1", "--map", "2", "--story", "0", "--trains", "2"}, "1 0 0x2C down\n");
    options.shots = m_Shots;
    options.audioFile = PathOf("sound.raw");
    const WindowRunResult run = RunInWindow(options);
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_NE(run.out.find("ROAD RACE END : frame "), std::string::npos) << Diagnose(run);

    const Picture face = ReadPng(std::string(VANT_SAMPLE_DATA_OUT) + "/Vant_Data/Vant/Comic/FACE002.bmp");
    ASSERT_EQ(face.width, kFaceSize) << "the dispatcher's face as the build made it";
    const auto showsDispatcher = [&](const Picture& shot) { return FaceDifference(shot, face) < 6.0 && ShowsText(shot); };
    EXPECT_NE(FindShot(150, 600, showsDispatcher), 0u) << "the start: the dispatcher's face and his words";
    EXPECT_NE(FindShot(1000, 2100, [&](const Picture& shot) { return ShowsBanner(shot) && showsDispatcher(shot); }), 0u)
        << "the verdict under the finish banner";

    int loudest = 0;
    for (const std::int16_t sample : ReadSamples(PathOf("sound.raw"))) loudest = std::max(loudest, std::abs(int(sample)));
    EXPECT_GT(loudest, 1000) << "voices, horn and music are heard";
}

}  // namespace
