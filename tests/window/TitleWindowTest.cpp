// The title in a window under a virtual X display, started by the road program on the generated
// packs as a player starts it: an opening page whose text is read over the demo trains running
// behind the night sky, S skipping the pages, the logo and its prompt over the 3D demo once the
// opening is over, the demo camera's change 600 frames later, and the title music in the sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "WindowRunFixture.h"

namespace {

class TitleWindowTest : public WindowRunFixture {
protected:
    TitleWindowTest() : WindowRunFixture("vant_title_window_") {}
};

// Where the logo comes to rest.
constexpr int kLogoX = 300, kLogoY = 60, kLogoW = 680, kLogoH = 280;

// Pixels of the rectangle brighter than `threshold` in every channel: white text, the logo's
// pale gold letters.
int CountBright(const Picture& picture, int x, int y, int w, int h, int threshold) {
    return picture.CountWhere(x, y, w, h, [threshold](const std::uint8_t* p) {
        return p[0] > threshold && p[1] > threshold && p[2] > threshold;
    });
}

TEST_F(TitleWindowTest, TheOpeningIsReadOverTheDemoThenTheLogoStaysWhileTheCameraChanges) {
    // The first page waits for decide; S at frame 300 skips the pages, the glide along the
    // trains ends the opening about 290 frames later and the camera changes 600 after that.
    WindowRunOptions options = Road(1300, {"title"}, Press(300, "0x1F"));
    options.shots = "220:" + PathOf("page.png") + ",290:" + PathOf("page2.png") + ",430:" + PathOf("glide.png") +
                    ",520:" + PathOf("glide2.png") + ",900:" + PathOf("logo.png") + ",1300:" + PathOf("changed.png");
    options.audioFile = PathOf("sound.raw");
    const WindowRunResult run = RunInWindow(options);
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, {"ROAD SCENE : title"}), "") << Diagnose(run);
    EXPECT_EQ(run.out.find("ROAD SCENE : select"), std::string::npos) << "nothing but decide leaves the title";

    const Picture page = ReadPng(PathOf("page.png")), page2 = ReadPng(PathOf("page2.png")),
                  glide = ReadPng(PathOf("glide.png")), glide2 = ReadPng(PathOf("glide2.png")),
                  logo = ReadPng(PathOf("logo.png")), changed = ReadPng(PathOf("changed.png"));
    for (const Picture* shot : {&page, &page2, &glide, &glide2, &logo, &changed}) {
        ASSERT_EQ(shot->width, 1280) << Diagnose(run);
    }

    // The glide along the trains looks down past the track: ground and sky wherever it looks,
    // never the black beyond the world (a band of it filled the bottom of the picture).
    for (const Picture* shot : {&glide, &glide2, &logo, &changed}) {
        EXPECT_LT(1280 * 720 - shot->CountLit(0, 0, 1280, 720, 16), 5000) << "black where the world should be";
    }

    // The page: its text in the window, unchanged while it waits; the demo moves behind it.
    const int text = CountBright(page, kTextX, kTextY, kTextW, kTextH, 200);
    EXPECT_GT(text, 1000) << "the page's text in the message window";
    EXPECT_EQ(CountBright(page2, kTextX, kTextY, kTextW, kTextH, 200), text) << "the page waits for decide";
    EXPECT_GT(page.CountChanged(page2, 0, kTextY + kTextH, 1280, 720 - kTextY - kTextH), 5000)
        << "the demo trains run behind the night sky";
    EXPECT_LT(CountBright(logo, kTextX, kTextY, kTextW, kTextH, 200), text / 10) << "the window closed";

    // After the opening: the logo over the 3D demo.
    EXPECT_GT(CountBright(logo, kLogoX, kLogoY, kLogoW, kLogoH, 180), 5000) << "the logo";
    EXPECT_LT(CountBright(page, kLogoX, kLogoY, kLogoW, kLogoH, 180), 1000) << "no logo during the pages";
    EXPECT_GT(logo.CountLit(0, 0, 1280, 720), 200000) << "the lit demo course under the logo";

    // 600 frames after the opening the demo camera changes: another view of the course, the
    // logo still over it.
    // Both views show ground below the horizon, in other shades and places.
    EXPECT_GT(logo.CountChanged(changed, 0, 360, 1280, 360), 100000) << "the camera changed";
    EXPECT_GT(CountBright(changed, kLogoX, kLogoY, kLogoW, kLogoH, 180), 5000) << "the logo stays";

    // The title music goes on to the end of the run.
    const std::vector<std::int16_t> samples = ReadSamples(PathOf("sound.raw"));
    ASSERT_GT(samples.size(), 4u * 44100u) << "the mixer wrote its sound";
    int loudest = 0;
    for (std::size_t i = samples.size() - samples.size() / 4; i < samples.size(); ++i) {
        loudest = std::max(loudest, std::abs(int(samples[i])));
    }
    EXPECT_GT(loudest, 1000) << "the music is heard in the last quarter of the run";
}

}  // namespace
