// The real program in a window under a virtual X display, on the generated packs of the build:
// the top menu drawn and following the cursor, quit from the menu, a close of the window, and the
// battle from the menu back to the menu. The screenshots are the ones the program writes.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "WindowRunFixture.h"

namespace {

namespace fs = std::filesystem;

// Key codes (DirectInput) of player 0.
constexpr const char* kDown = "0xD0";
constexpr const char* kZ = "0x2C";

const std::vector<std::string> kShutDownLines = {"SCENE EXIT : CSceneRoot", "ABORT CResourceManager",
                                                 "EXIT ResourceManager"};

class WindowRunTest : public WindowRunFixture {
protected:
    WindowRunTest() : WindowRunFixture("vant_window_") {}
    void WriteText(const std::string& name, const std::string& text) const { std::ofstream(m_Root / name) << text; }

    // The generated packs, read where the build put them.
    WindowRunOptions OnBuiltPacks(unsigned frames) const {
        WindowRunOptions options;
        options.startFolder = m_Root.string();
        options.dataFolder = VANT_BIN_DIR;
        options.frames = frames;
        return options;
    }

};

TEST_F(WindowRunTest, TheTopMenuIsDrawnFollowsTheCursorAndItsQuitItemEndsTheGame) {
    // The fade-in ends after frame 31; the cursor goes down to the quit item at 40, Z decides at 50.
    WriteText("input.txt", Press(40, kDown) + Press(50, kZ));
    WindowRunOptions options = OnBuiltPacks(600);
    options.inputScript = PathOf("input.txt");
    options.shots = "35:" + PathOf("top.png") + ",45:" + PathOf("down.png");
    const WindowRunResult run = RunInWindow(options);

    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    std::vector<std::string> lines = {"SCENE BOOT : CSceneRoot", "SCENE BOOT : CSceneDebugMenu",
                                      "SCENE EXIT : CSceneDebugMenu"};
    lines.insert(lines.end(), kShutDownLines.begin(), kShutDownLines.end());
    EXPECT_EQ(FirstMissingInOrder(run.out, lines), "") << Diagnose(run);
    EXPECT_TRUE(fs::exists(m_Root / "System.dat"));
    EXPECT_TRUE(fs::exists(m_Root / "Pad.dat"));

    const Picture top = ReadPng(PathOf("top.png")), down = ReadPng(PathOf("down.png"));
    ASSERT_EQ(top.width, 1280) << Diagnose(run);
    ASSERT_EQ(top.height, 720);
    ASSERT_EQ(down.width, 1280);
    // The title line and the two items (top left), the description window below them.
    EXPECT_GT(top.CountLit(0, 0, 700, 100), 2000);
    EXPECT_GT(top.CountLit(200, 370, 560, 90), 500);
    EXPECT_LT(top.CountLit(800, 500, 480, 220), 10) << "the rest of the screen is the menu's black";
    // The cursor and the highlight moved to the second item, and its description replaced the first.
    EXPECT_GT(top.CountChanged(down, 0, 35, 320, 65), 300);
    EXPECT_EQ(top.CountChanged(down, 0, 0, 700, 35), 0) << "the title line stays";
    EXPECT_GT(top.CountChanged(down, 200, 370, 560, 90), 300);
}

TEST_F(WindowRunTest, ClosingTheWindowEndsTheGameCleanly) {
#ifndef VANT_HAVE_X11
    GTEST_SKIP() << "the test's window closer needs Xlib";
#endif
    // Far past the close: the late screenshot must never be written.
    WindowRunOptions options = OnBuiltPacks(3000);
    options.closeWindow = true;
    options.shots = "1800:" + PathOf("late.png");
    const WindowRunResult run = RunInWindow(options);

    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(run.err.find("no window"), std::string::npos) << Diagnose(run);
    std::vector<std::string> lines = {"SCENE BOOT : CSceneDebugMenu", "SCENE EXIT : CSceneDebugMenu"};
    lines.insert(lines.end(), kShutDownLines.begin(), kShutDownLines.end());
    EXPECT_EQ(FirstMissingInOrder(run.out, lines), "") << Diagnose(run);
    EXPECT_FALSE(fs::exists(m_Root / "late.png")) << "the game ran on after the close";
    EXPECT_TRUE(fs::exists(m_Root / "System.dat"));
}

// Pixels of the rectangle in the sky's blue (blue well above red).
int CountSky(const Picture& p, int x, int y, int w, int h) {
    return p.CountWhere(x, y, w, h, [](const std::uint8_t* c) { return c[2] > c[0] + 30 && c[2] > 120; });
}

// Pixels of the rectangle in the battle windows' cyan.
int CountWindowCyan(const Picture& p, int x, int y, int w, int h) {
    return p.CountWhere(x, y, w, h, [](const std::uint8_t* c) { return c[2] > 150 && c[1] > 120 && c[0] < 120; });
}

// Pixels of the rectangle in white text (every channel bright).
int CountWhite(const Picture& p, int x, int y, int w, int h) {
    return p.CountWhere(x, y, w, h, [](const std::uint8_t* c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; });
}

// The status window's first row (the window at 880, 520, fully open): the party name in white
// from x 5 stays left of the "SP" label at 105, and the hit points above the gauge leave its
// white top border (x 160 to 361 at y 20) whole.
void ExpectStatusTextsInTheirPlaces(const Picture& shot) {
    constexpr int kLeft = 880, kTop = 520, kRowTop = 5;
    EXPECT_GT(CountWhite(shot, kLeft + 5, kTop + kRowTop, 95, 30), 20) << "the name is drawn";
    EXPECT_EQ(CountWhite(shot, kLeft + 100, kTop + kRowTop, 60, 30), 0) << "the name runs into the SP label";
    EXPECT_EQ(CountWhite(shot, kLeft + 160, kTop + kRowTop + 15, 202, 1), 202) << "the hit points run into the gauge";
}

// The sound of the whole run (the menu sounds, the battle music, the weapon and enemy sounds) as
// the file audio driver wrote it: there is sound, and no sample at full scale.
void ExpectSoundWithoutClipping(const std::vector<std::int16_t>& samples) {
    ASSERT_GT(samples.size(), 44100u * 2 * 10) << "less than ten seconds of sound";
    int peak = 0, full = 0;
    for (std::int16_t s : samples) {
        peak = std::max(peak, std::abs(int(s)));
        full += (s >= 32767 || s <= -32767) ? 1 : 0;
    }
    EXPECT_GT(peak, 4000) << "the music and the sounds were heard";
    EXPECT_EQ(full, 0) << "samples at full scale: the sound clipped";
}

TEST_F(WindowRunTest, TheBattleIsDrawnAndRunsToItsEndBackToTheMenu) {
    ASSERT_TRUE(PrepareBattleFolder(m_Root.string()));
    // The battle ends and fades back to the menu after about 1,800 frames on this data. Loading
    // runs on wall-clock time while the window counts frames, so on a busy machine the battle starts
    // hundreds of frames later: the run leaves it room.
    WindowRunOptions options;
    options.startFolder = options.dataFolder = m_Root.string();
    options.frames = 3600;
    WriteText("input.txt", BattleScript(options.frames));
    options.inputScript = PathOf("input.txt");
    // The two battle shots lie 400 frames apart: on a busy machine the battle can stand still for
    // a hundred frames between turns, and the comparison below must see it go on.
    // A shot 22 frames after the first: half a breath of the actors, whatever the battle does then.
    options.shots = "120:" + PathOf("loading.png") + ",300:" + PathOf("battle1.png") + ",322:" + PathOf("breath.png") +
                    ",700:" + PathOf("battle2.png");
    options.audioFile = PathOf("sound.raw");
    std::vector<std::string> lines = {"SCENE BOOT : CSceneLoad_Vant_Vant", "SCENE EXIT : CSceneDebugMenu",
                                      "CResourceManager : PUSH [Rpg_FIELD00.smf]", "SCENE EXIT : CSceneLoad_Vant",
                                      "SCENE BOOT : CSceneDebugMenu"};
    // Back in the menu the battle has been seen through: the run ends there rather than letting
    // the taps start another battle until its frames run out.
    options.quitAfterLines = lines;
    const WindowRunResult run = RunInWindow(options);

    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(run.err.find("ASSERT"), std::string::npos) << Diagnose(run);
    lines.insert(lines.end(), kShutDownLines.begin(), kShutDownLines.end());
    EXPECT_EQ(FirstMissingInOrder(run.out, lines), "") << Diagnose(run);

    // The loading scene clears the screen with alpha 0 under the fade: the player sees black, and
    // so does the screenshot.
    const Picture loading = ReadPng(PathOf("loading.png"));
    ASSERT_EQ(loading.width, 1280) << Diagnose(run);
    EXPECT_LT(loading.CountLit(0, 0, 1280, 720), 1280 * 720 / 10);
    int transparent = 0;
    for (size_t i = 3; i < loading.rgba.size(); i += 4) transparent += loading.rgba[i] != 255 ? 1 : 0;
    EXPECT_EQ(transparent, 0);

    const Picture first = ReadPng(PathOf("battle1.png")), second = ReadPng(PathOf("battle2.png"));
    ASSERT_EQ(first.width, 1280) << Diagnose(run);
    ASSERT_EQ(second.width, 1280);
    // The field fills the screen (its dark rocks and the actors' shaded sides aside); the status
    // window sits at the bottom right.
    for (const Picture* shot : {&first, &second}) {
        EXPECT_GT(shot->CountLit(0, 240, 1280, 280), 1280 * 280 * 3 / 4) << "the field is drawn";
        EXPECT_GT(CountWindowCyan(*shot, 900, 580, 350, 120), 350 * 120 * 3 / 4) << "the status window is drawn";
    }
    // A blue sky over the hills, never the clear colour's black.
    EXPECT_GT(CountSky(first, 0, 0, 1280, 36), 1280 * 36 * 9 / 10) << "the sky over the field";
    // The field is drawn anew every frame and its actors move: the train and the mole breathe
    // while they wait, so the field between the top window and the bottom ones changes.
    const Picture breath = ReadPng(PathOf("breath.png"));
    ASSERT_EQ(breath.width, 1280);
    EXPECT_GT(first.CountChanged(breath, 0, 60, 1280, 440, 8), 300) << "the field stood still";
    ExpectStatusTextsInTheirPlaces(first);
    ExpectSoundWithoutClipping(ReadSamples(PathOf("sound.raw")));
    // The battle goes on between the two: messages, windows and actors change.
    EXPECT_GT(first.CountChanged(second, 0, 0, 1280, 720), 2000);
}

// Runs inside the close run's virtual display (see RunInWindow).
TEST(WindowCloser, ClosesTheGameWindow) {
    if (!std::getenv(kCloserVariable)) GTEST_SKIP() << "runs inside the close run's virtual display";
    EXPECT_TRUE(CloseGameWindow()) << "no window named Vantrek appeared";
}

}  // namespace


// Pixels in the platform edge's yellow.
int CountYellow(const Picture& p) {
    return p.CountWhere(0, 0, p.width, p.height,
                        [](const std::uint8_t* c) { return c[0] > 180 && c[1] > 150 && c[2] < 90; });
}

TEST_F(WindowRunTest, ACourseIsBuiltAndSeenAlongItsCameraPaths) {
    // Course 0 (map 11): the two-track start from path 1 at frame 60, the banked curve from path 2
    // at 180, the station and its platform from path 3 at 530.
    WindowRunOptions options = OnBuiltPacks(540);
    options.program = "vant_course_view";
    options.shots = "60:" + PathOf("start.png") + ",180:" + PathOf("curve.png") + ",530:" + PathOf("station.png");
    const WindowRunResult run = RunInWindow(options);

    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, {"COURSE BUILT : map 11 rails 44", "CAMERA PATH : 1", "CAMERA PATH : 2",
                                            "CAMERA PATH : 3"}),
              "")
        << Diagnose(run);
    const Picture start = ReadPng(PathOf("start.png")), curve = ReadPng(PathOf("curve.png")),
                  station = ReadPng(PathOf("station.png"));
    ASSERT_EQ(start.width, 1280) << Diagnose(run);
    ASSERT_EQ(curve.width, 1280);
    ASSERT_EQ(station.width, 1280);
    for (const Picture* shot : {&start, &curve, &station}) {
        EXPECT_GT(CountSky(*shot, 0, 0, 1280, 120), 60000) << "the sky dome above";
        EXPECT_GT(shot->CountLit(0, 360, 1280, 360), 200000) << "the ground and the track below";
    }
    // The camera moves and the track turns: the views differ everywhere below the sky.
    EXPECT_GT(start.CountChanged(curve, 0, 200, 1280, 520), 100000);
    EXPECT_GT(curve.CountChanged(station, 0, 200, 1280, 520), 100000);
    EXPECT_GT(CountYellow(station), 500) << "the platform's edge";
    EXPECT_LT(CountYellow(curve), 100);
}

namespace {

// Player 0's key presses of the selection run (DirectInput codes as the input script takes them).
std::string SelectionScript() {
    const char* const kX = "0x2D";
    const char* const kUp = "0xC8";
    const char* const kLeft = "0xCB";
    const char* const kRight = "0xCD";
    std::string script;
    script += Press(300, kZ) + Press(520, kX);                                         // story, back
    script += Press(700, kRight) + Press(720, kRight) + Press(740, kRight) + Press(770, kZ);  // the pad panel
    script += Press(900, kUp) + Press(920, kZ);                                        // its end row: save
    script += Press(1040, kLeft) + Press(1060, kLeft) + Press(1090, kZ);              // versus
    return script;
}

bool IsPadText(const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] < 120; }  // the yellow buttons

// Relative luminance (as WCAG defines it) of a pixel.
double Luminance(const std::uint8_t* p) {
    auto channel = [](std::uint8_t v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}

// Along each pixel row of the rectangle, the steps from the cursor bar (any light pixel that is
// not the text) into the yellow text that pass no pixel of at least 3:1 contrast to the bar
// pixel they leave: where the text's edge fades straight into the bar and cannot be made out.
int CountWeakTextEdges(const Picture& p, int x, int y, int w, int h) {
    int weak = 0;
    for (int j = y; j < y + h; ++j) {
        double bar = -1, darkest = 1;
        for (int i = x; i < x + w; ++i) {
            const std::uint8_t* q = p.At(i, j);
            const double l = Luminance(q);
            if (IsPadText(q)) {
                if (bar >= 0 && (bar + 0.05) / (darkest + 0.05) < 3.0) ++weak;
                bar = -1;
            } else if (l >= 0.3 && !(q[0] > 150 && q[2] < 100)) {
                bar = darkest = l;
            } else {
                darkest = std::min(darkest, l);
            }
        }
    }
    return weak;
}

}  // namespace

TEST_F(WindowRunTest, TheSelectionsMenuStoryCardsPadPanelAndBothPreviewsAreDrawn) {
    WindowRunOptions options = OnBuiltPacks(1500);
    options.program = "vant_select_view";
    WriteText("input.txt", SelectionScript());
    options.inputScript = PathOf("input.txt");
    options.shots = "280:" + PathOf("menu.png") + ",480:" + PathOf("story.png") + ",860:" + PathOf("pad.png") +
                    ",1450:" + PathOf("versus.png");
    const WindowRunResult run = RunInWindow(options);

    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    const Picture menu = ReadPng(PathOf("menu.png")), story = ReadPng(PathOf("story.png")),
                  pad = ReadPng(PathOf("pad.png")), versus = ReadPng(PathOf("versus.png"));
    for (const Picture* shot : {&menu, &story, &pad, &versus}) ASSERT_EQ(shot->width, 1280) << Diagnose(run);

    // The menu: its card in the middle, over its own backdrop where the white area lies.
    EXPECT_GT(CountWhite(menu, 440, 130, 400, 210), 40000) << "the item's card";
    EXPECT_LT(CountWhite(menu, 0, 200, 300, 200), 1000) << "the backdrop covers the white area";
    // The story cards on the white area, story 1's card lit in the middle.
    EXPECT_GT(CountWhite(story, 0, 60, 400, 360), 100000) << "the white area";
    EXPECT_GT(story.CountLit(520, 80, 240, 280), 50000) << "the first story's card";
    // The pad panel over the menu: its table of buttons is written in.
    EXPECT_GT(pad.CountChanged(menu, 0, 260, 800, 210), 50000);
    // Every row fits the table (292, 270, 400, 196): the last row's buttons are drawn whole above
    // its bottom edge, not cut by it.
    EXPECT_GT(pad.CountWhere(292, 444, 400, 21, IsPadText), 400) << "the pause row's buttons";
    EXPECT_EQ(pad.CountWhere(292, 465, 400, 1, IsPadText), 0) << "the pause row runs into the table's edge";
    // Both players' cursor bars on the first row: the yellow text keeps an edge of at least 3:1
    // contrast against the white bar it sits on.
    EXPECT_GT(pad.CountWhere(292, 270, 416, 23, IsPadText), 300) << "the first row's buttons";
    EXPECT_EQ(CountWeakTextEdges(pad, 293, 272, 202, 20), 0);
    EXPECT_EQ(CountWeakTextEdges(pad, 505, 272, 202, 20), 0);
    ASSERT_TRUE(std::filesystem::exists(PathOf("Pad.dat"))) << "saved from the end row";
    EXPECT_EQ(std::filesystem::file_size(PathOf("Pad.dat")), 128u);
    // Versus: both 400 × 376 previews show their stage and train.
    EXPECT_GT(versus.CountLit(0, 150, 396, 180), 4000) << "player 1's preview";
    EXPECT_GT(versus.CountLit(404, 150, 396, 180), 4000) << "player 2's preview";
}
