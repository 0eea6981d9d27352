// The dialog demo as a user runs it, on the generated packs, with the window of the layout
// "Dlg/Sample.txt" at (20, 20): twelve typed into the int box and entered, a wheel notch, the text
// box's entry from the input method the demo plays (a composition, its candidates, the result),
// the value bar dragged beyond its end, a cell of the chip sheet picked, a region of the image
// marked, the field in the scene view turned by a drag, and the close button. Headless, the
// notifications come out in order; in a window under a virtual X display, the screenshots show the
// typed digits and caret, the composition and its candidate page, the picked cell, the region's
// preview, the turned field and the bar's marker.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "WindowRun.h"

namespace {

namespace fs = std::filesystem;

const char kScript[] =
    "# the int box: a click, 1 and 2, Enter, then a wheel notch over it\n"
    "10 mouse 330 75\n12 mouse left down\n14 mouse left up\n"
    "20 0 0x02 down\n22 0 0x02 up\n24 0 0x03 down\n26 0 0x03 up\n"
    "34 0 0x1C down\n36 0 0x1C up\n40 wheel 120\n"
    "# the text box: the demo plays an input method into it; Enter takes the result\n"
    "50 mouse 150 75\n52 mouse left down\n54 mouse left up\n"
    "130 0 0x1C down\n132 0 0x1C up\n"
    "# the bar's graphic: a press, a drag, beyond its end\n"
    "140 mouse 600 385\n142 mouse left down\n144 mouse 700 385\n146 mouse 900 385\n148 mouse left up\n"
    "# cell 18 of the chip sheet\n"
    "150 mouse 650 200\n152 mouse left down\n154 mouse left up\n"
    "# a region of the image: texels (10, 10) to (60, 50)\n"
    "160 mouse 262 130\n162 mouse left down\n164 mouse 312 170\n166 mouse left up\n"
    "# the scene view dragged to the right\n"
    "180 mouse 100 450\n182 mouse left down\n184 mouse 140 450\n186 mouse 180 460\n188 mouse left up\n"
    "# the close button\n"
    "210 mouse 760 40\n212 mouse left down\n214 mouse left up\n";

// Control ids: 3 text box, 5 int box, 7 float box, 13 image, 15 chip, 17 scene view, 21 bar;
// 0 and 1 the bar's value and maximum fields, whose own changes (set from outside) come under
// their ids before the bar's report.
const std::vector<std::string> kNotices = {
    "DLG 1 1 10 100 0 0 0",      "DLG 1 21 26 100 0 0 0",   "DLG 1 0 10 0 0 0 0",     "DLG 1 0 10 25 0 0 0",
    "DLG 1 21 25 25 0 0 0",      "DLG 1 7 10 0 0 2.5 0",    "DLG 1 5 10 0 0 0 0",     "DLG 1 5 13 262144 0 0 0",
    "DLG 1 5 10 1 0 0 0",        "DLG 1 5 10 12 1 0 0",     "DLG 1 5 12 0 0 0 0",     "TEXT 5 12",
    "DLG 1 5 10 0 12 0 0",       "DLG 1 5 10 1 0 0 0",      "DLG 1 3 13 262144 0 0 0", "DLG 1 3 12 0 0 0 0",
    "TEXT 3 \x8A\xBF\x8E\x9A",  // 漢字 in cp932
    "DLG 1 0 10 6 25 0 0",       "DLG 1 21 25 6 0 0 0",     "DLG 1 0 10 65 6 0 0",    "DLG 1 21 25 65 0 0 0",
    "DLG 1 0 10 100 65 0 0",     "DLG 1 21 25 100 0 0 0",   "DLG 1 15 21 18 0 0 0",   "DLG 1 13 14 10 10 0 0",
    "DLG 1 13 17 0 0 0 0",       "DLG 1 13 17 50 40 0 0",   "DLG 1 13 17 50 40 0 0",  "DLG 1 17 15 100 450 0 0",
    "DLG 1 17 17 0 0 0 0",       "DLG 1 17 17 40 0 0 0",    "DLG 1 17 17 0 0 0 0",    "DLG 1 17 17 40 10 0 0",
    "DLG 1 17 17 0 0 0 0",       "DLG 1 1 1 0 0 0 0",
};

std::string ReadRunOutput(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t CountLines(const std::string& out, const std::string& prefix) {
    size_t count = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
}

class DialogDemoRunTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vant_dialog_demo_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
        std::ofstream(m_Root / "input.txt") << kScript;
    }
    void TearDown() override {
        std::error_code error;
        if (!m_Root.empty()) fs::remove_all(m_Root, error);
    }

    std::string PathOf(const std::string& name) const { return (m_Root / name).string(); }

    fs::path m_Root;
};

// The demo headless in the test's folder: status, standard output and error.
WindowRunResult RunHeadless(const fs::path& folder, const std::string& input) {
    const fs::path outPath = folder / ".out", errPath = folder / ".err";
    const std::string program = std::string(VANT_BIN_DIR) + "/vant_dialog_demo";
    WindowRunResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()) != 0) _exit(127);
        setenv("VANT_ENGINE", "headless", 1);
        setenv("VANT_FRAMES", "400", 1);
        setenv("VANT_DATA", VANT_BIN_DIR, 1);
        setenv("VANT_INPUT", input.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(126);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return result;
    result.exited = WIFEXITED(status);
    result.status = result.exited ? WEXITSTATUS(status) : -1;
    result.out = ReadRunOutput(outPath);
    result.err = ReadRunOutput(errPath);
    return result;
}

std::string Diagnose(const WindowRunResult& run) { return "--- stdout ---\n" + run.out + "--- stderr ---\n" + run.err; }

TEST_F(DialogDemoRunTest, HeadlessTheScriptedInputGivesTheNotificationsInOrderAndTheCloseButtonQuits) {
    const WindowRunResult run = RunHeadless(m_Root, PathOf("input.txt"));
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, kNotices), "") << Diagnose(run);
    EXPECT_EQ(CountLines(run.out, "DLG ") + CountLines(run.out, "TEXT "), kNotices.size()) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, {"SCENE BOOT : CSceneRoot", "DLG 1 1 1 0 0 0 0", "SCENE EXIT : CSceneRoot"}),
              "")
        << "the close button ends the program through the usual shut-down\n"
        << Diagnose(run);
}

// Pixels of the rectangle that are near (r, g, b).
int CountNear(const Picture& p, int x, int y, int w, int h, int r, int g, int b, int tolerance) {
    int near = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            const std::uint8_t* c = p.At(i, j);
            near += (std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance &&
                     std::abs(c[2] - b) <= tolerance)
                        ? 1
                        : 0;
        }
    }
    return near;
}

// Pixels where blue clearly outweighs red and green, as the composition and the candidates are.
int CountBlue(const Picture& p, int x, int y, int w, int h) {
    int blue = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            const std::uint8_t* c = p.At(i, j);
            blue += (c[2] > 100 && c[0] < 90 && c[1] < 90) ? 1 : 0;
        }
    }
    return blue;
}

int CountDark(const Picture& p, int x, int y, int w, int h) { return CountNear(p, x, y, w, h, 0, 0, 0, 90); }

// Pixels of (ax, ay) in `p` that differ from those of (bx, by), over w × h.
int CountDifferent(const Picture& p, int ax, int ay, int bx, int by, int w, int h) {
    int different = 0;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const std::uint8_t* a = p.At(ax + i, ay + j);
            const std::uint8_t* b = p.At(bx + i, by + j);
            different += (std::abs(a[0] - b[0]) > 24 || std::abs(a[1] - b[1]) > 24 || std::abs(a[2] - b[2]) > 24) ? 1 : 0;
        }
    }
    return different;
}

TEST_F(DialogDemoRunTest, InAWindowTheDialogShowsTypingTheInputMethodPicturesTheFieldAndTheBar) {
#ifndef VANT_HAVE_SDL
    GTEST_SKIP() << "built without the window backend";
#endif
    if (std::getenv(kCloserVariable)) GTEST_SKIP() << "inside a window run";
    if (!IsXvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
    WindowRunOptions options;
    options.program = "vant_dialog_demo";
    options.startFolder = m_Root.string();
    options.dataFolder = VANT_BIN_DIR;
    options.frames = 400;
    options.inputScript = PathOf("input.txt");
    options.shots = "30:" + PathOf("typed.png") + ",90:" + PathOf("composing.png") + ",200:" + PathOf("after.png");
    const WindowRunResult run = RunInWindow(options);
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, kNotices), "") << Diagnose(run);

    const Picture typed = ReadPng(PathOf("typed.png")), composing = ReadPng(PathOf("composing.png"));
    const Picture after = ReadPng(PathOf("after.png"));
    for (const Picture* p : {&typed, &composing, &after}) {
        ASSERT_EQ(p->width, 1280) << Diagnose(run);
        ASSERT_EQ(p->height, 720);
    }
    // Readable texts: the caption white on the title band, dark labels on the light panel.
    EXPECT_GT(CountNear(typed, 28, 28, 110, 16, 255, 255, 255, 40), 60);
    EXPECT_GT(CountDark(typed, 34, 66, 30, 16), 20) << "the label of the text box";
    EXPECT_GT(CountDark(typed, 36, 236, 60, 88), 60) << "the list's rows";
    // "12" and the caret in the int box, on its white field.
    EXPECT_GT(CountDark(typed, 314, 66, 15, 16), 20);
    EXPECT_GT(CountDark(typed, 330, 66, 1, 16), 8) << "the caret behind the digits";
    EXPECT_EQ(CountDark(typed, 333, 66, 40, 16), 0);
    // The composition in blue in the text box, its candidate page in navy below it.
    EXPECT_GT(CountBlue(composing, 74, 66, 30, 16), 20);
    EXPECT_EQ(CountBlue(typed, 74, 66, 30, 16), 0);
    EXPECT_GT(CountBlue(composing, 74, 86, 60, 126), 150);
    // The page has the plain window behind it: nothing else is drawn dark there, before or during.
    EXPECT_EQ(CountDark(typed, 36, 86, 200, 124), 0) << "room below the text box";
    EXPECT_EQ(CountDark(composing, 36, 86, 200, 124), 0) << "the candidates drawn over other controls";
    EXPECT_EQ(CountBlue(after, 74, 86, 60, 126), 0) << "the page cleared once the entry was converted";
    // The picked cell (18) at 1:1 above the chip's top right corner, as the chip shows it.
    EXPECT_GT(typed.CountChanged(after, 728, 120, 32, 32), 200) << "cell 0 became cell 18";
    EXPECT_LT(CountDifferent(after, 728, 120, 644, 192, 32, 32), 30);
    // The marked region (50 × 40 texels from (10, 10)) at 1:1, 20 pixels right of the image.
    EXPECT_LT(CountDifferent(after, 432, 120, 262, 130, 50, 40), 40);
    EXPECT_GT(typed.CountChanged(after, 432, 120, 50, 40), 500) << "nothing was there before";
    // The field turned by the drag.
    EXPECT_GT(typed.CountChanged(after, 36, 356, 320, 200), 5000);
    // The bar's marker (above the middle line): at a quarter, then at the end.
    EXPECT_GT(CountDark(typed, 629, 377, 4, 8), 6);
    EXPECT_EQ(CountDark(after, 629, 377, 4, 8), 0);
    EXPECT_GT(CountDark(after, 756, 377, 4, 8), 6);
}

}  // namespace
