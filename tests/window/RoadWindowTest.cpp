// A story race in a window under a virtual X display, through the road program's stand-in top
// menu on the generated packs: the count-down, the train at speed with the zoom blur and focus
// lines (the needle moved), the pause menu, and the quit that hands the race over; and a race of
// two screens. The screenshots are the ones the program writes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "WindowRunFixture.h"

namespace {

class RoadWindowTest : public WindowRunFixture {
protected:
    RoadWindowTest() : WindowRunFixture("vant_road_window_") {}
};

// The speed meter's dial on one screen.
constexpr int kMeterX = 1015, kMeterY = 310, kMeterSize = 255;

TEST_F(RoadWindowTest, AStoryRaceCountsDownRunsPausesAndQuits) {
    // Power from frame 200 to 560, pause at 565, the second item and decide: the race hands over.
    const std::string input = "200 0 0x2C down\n560 0 0x2C up\n565 0 0x1F down\n567 0 0x1F up\n"
                              "640 0 0xD0 down\n642 0 0xD0 up\n660 0 0x2C down\n662 0 0x2C up\n";
    WindowRunOptions options = Road(900, {"race", "--kind", "1", "--map", "3", "--story", "1", "--trains", "3"}, input);
    options.shots = "150:" + PathOf("count.png") + ",500:" + PathOf("speed.png") + ",620:" + PathOf("pause.png");
    options.audioFile = PathOf("sound.raw");
    const WindowRunResult run = RunInWindow(options);
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_NE(run.out.find("ROAD RACE END : frame "), std::string::npos) << Diagnose(run);
    const Picture count = ReadPng(PathOf("count.png")), speed = ReadPng(PathOf("speed.png")),
                  pause = ReadPng(PathOf("pause.png"));
    ASSERT_EQ(count.width, 1280) << Diagnose(run);
    ASSERT_EQ(speed.width, 1280);
    ASSERT_EQ(pause.width, 1280);
    EXPECT_GT(speed.CountLit(0, 360, 1280, 360), 200000) << "the course below";
    EXPECT_GT(count.CountChanged(speed, kMeterX, kMeterY, kMeterSize, kMeterSize), 200) << "the needle moved";
    EXPECT_GT(count.CountChanged(speed, 0, 0, 1280, 720), 100000) << "the signal gone, blur and focus lines";
    EXPECT_GT(speed.CountChanged(pause, 350, 200, 580, 320), 50000) << "the pause menu over the view";
    int loudest = 0;
    for (const std::int16_t sample : ReadSamples(PathOf("sound.raw"))) loudest = std::max(loudest, std::abs(int(sample)));
    EXPECT_GT(loudest, 1000) << "the race is heard: beeps, music, train sounds";
}

// The caption's white letters at the top right (right edge 10 from the screen's, 36 from the
// top), and the goal banner's gold letters across the middle.
int CaptionPixels(const Picture& picture) {
    return picture.CountWhere(1070, 36, 200, 48, [](const std::uint8_t* p) { return std::min({p[0], p[1], p[2]}) > 235; });
}
// The caption's dark outline around its letters, which keeps it readable over white clouds.
int CaptionRimPixels(const Picture& picture) {
    return picture.CountWhere(1070, 36, 200, 48, [](const std::uint8_t* p) { return std::max({p[0], p[1], p[2]}) < 60; });
}
int BannerPixels(const Picture& picture) {
    return picture.CountWhere(300, 240, 680, 120, [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 120 && p[2] < 120; });
}

// Story 3 on map 5 driven to the goal with power held: its station's caption slides in at the top
// right, then the goal banner plays over the view. The loading takes a varying number of frames,
// so shots are taken every 20 frames over the end of the race and the test finds the caption and
// the banner among them.
TEST_F(RoadWindowTest, AStoryRaceShowsItsStationCaptionAndGoalBanner) {
    constexpr int kFirst = 620, kLast = 1040, kEvery = 20;
    WindowRunOptions options = Road(kLast + 10, {"race", "--kind", "1", "--map", "5", "--story", "3", "--trains", "2"},
                                    "5 0 0x2C down\n");
    options.shots = "400:" + PathOf("speed.png");
    for (int frame = kFirst; frame <= kLast; frame += kEvery) {
        options.shots += "," + std::to_string(frame) + ":" + PathOf("end" + std::to_string(frame) + ".png");
    }
    const WindowRunResult run = RunInWindow(options);
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    const Picture speed = ReadPng(PathOf("speed.png"));
    ASSERT_EQ(speed.width, 1280) << Diagnose(run);
    EXPECT_LT(CaptionPixels(speed), 20) << "no caption on the way";
    EXPECT_LT(BannerPixels(speed), 50) << "no banner on the way";
    int captionAt = -1, bannerAt = -1, rim = 0;
    std::string counts;
    for (int frame = kFirst; frame <= kLast; frame += kEvery) {
        const Picture shot = ReadPng(PathOf("end" + std::to_string(frame) + ".png"));
        ASSERT_EQ(shot.width, 1280) << "frame " << frame;
        const int caption = CaptionPixels(shot), banner = BannerPixels(shot);
        counts += std::to_string(frame) + ": caption " + std::to_string(caption) + " banner " +
                  std::to_string(banner) + "\n";
        if (captionAt < 0 && caption > 100) {
            captionAt = frame;
            rim = CaptionRimPixels(shot);
        }
        if (bannerAt < 0 && banner > 4000) bannerAt = frame;
    }
    EXPECT_GE(captionAt, 0) << "the station's name never showed\n" << counts;
    EXPECT_GT(rim, 200) << "the caption's letters have no dark outline";
    EXPECT_GE(bannerAt, 0) << "the goal banner never showed\n" << counts;
    EXPECT_LE(captionAt, bannerAt) << "the station comes before the goal\n" << counts;
}

TEST_F(RoadWindowTest, ATwoScreenRaceShowsBothViews) {
    WindowRunOptions options = Road(260, {"race", "--kind", "2", "--map", "20", "--story", "0", "--trains", "2"},
                                    "100 0 0x2C down\n100 1 0x33 down\n");
    options.shots = "250:" + PathOf("two.png");
    const WindowRunResult run = RunInWindow(options);
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    const Picture two = ReadPng(PathOf("two.png"));
    ASSERT_EQ(two.width, 1280) << Diagnose(run);
    EXPECT_GT(two.CountLit(0, 0, 1280, 360), 150000) << "player 1's view";
    EXPECT_GT(two.CountLit(0, 360, 1280, 360), 150000) << "player 2's view";
}

}  // namespace
