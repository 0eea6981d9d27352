// The dialog demo as a user runs it, on the generated packs: a mouse script checks the check
// button, clicks a button, scrolls the list, clicks a row, drags the window by its background
// and closes it. Headless, the notifications come out in order; in a window under a virtual X
// display, the screenshots show the caption, the captions, the checked caption in blue, the
// scrolled rows, the window half transparent while dragged and moved after.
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

// The window starts at (200, 100), 480 × 360; its background is light, its title band dark blue.
const char kScript[] =
    "# the check button, then the first push button\n"
    "10 mouse 500 158\n12 mouse left down\n14 mouse left up\n"
    "18 mouse 270 158\n20 mouse left down\n22 mouse left up\n"
    "# two wheel notches over the list scroll it by four items\n"
    "30 mouse 330 250\n32 wheel -240\n"
    "# row 2 now shows item 6\n"
    "40 mouse 300 253\n42 mouse left down\n44 mouse left up\n"
    "# drag the window 100 pixels right by its background\n"
    "60 mouse 600 400\n62 mouse left down\n64 mouse 620 400\n66 mouse 640 400\n68 mouse 660 400\n"
    "70 mouse 680 400\n72 mouse 700 400\n80 mouse left up\n"
    "# the close button, now at (760, 120)\n"
    "90 mouse 760 120\n92 mouse left down\n94 mouse left up\n";

const std::vector<std::string> kNotices = {
    "DLG 1 4 4 1 0 0 0",      "DLG 1 2 1 0 0 0 0", "DLG 1 5 13 262144 0 0 0", "DLG 1 5 6 6 0 0 0",
    "DLG 1 5 8 6 0 0 0",      "DLG 1 0 13 262144 0 0 0", "DLG 1 1 1 0 0 0 0",
};

std::string ReadAll(const fs::path& path) {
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
    result.out = ReadAll(outPath);
    result.err = ReadAll(errPath);
    return result;
}

std::string Diagnose(const WindowRunResult& run) { return "--- stdout ---\n" + run.out + "--- stderr ---\n" + run.err; }

TEST_F(DialogDemoRunTest, HeadlessTheScriptedMouseGivesTheNotificationsInOrderAndTheCloseButtonQuits) {
    const WindowRunResult run = RunHeadless(m_Root, PathOf("input.txt"));
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, kNotices), "") << Diagnose(run);
    EXPECT_EQ(CountLines(run.out, "DLG "), kNotices.size()) << Diagnose(run);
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

int CountBlue(const Picture& p, int x, int y, int w, int h) {
    int blue = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            const std::uint8_t* c = p.At(i, j);
            blue += (c[2] > 150 && c[0] < 110 && c[1] < 110) ? 1 : 0;
        }
    }
    return blue;
}

int CountDark(const Picture& p, int x, int y, int w, int h) { return CountNear(p, x, y, w, h, 0, 0, 0, 90); }

TEST_F(DialogDemoRunTest, InAWindowTheDialogIsDrawnScrolledDraggedHalfTransparentAndMoved) {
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
    options.shots = "26:" + PathOf("checked.png") + ",36:" + PathOf("scrolled.png") + ",75:" +
                    PathOf("dragging.png") + ",88:" + PathOf("moved.png");
    const WindowRunResult run = RunInWindow(options);
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, kNotices), "") << Diagnose(run);

    const Picture checked = ReadPng(PathOf("checked.png")), scrolled = ReadPng(PathOf("scrolled.png"));
    const Picture dragging = ReadPng(PathOf("dragging.png")), moved = ReadPng(PathOf("moved.png"));
    for (const Picture* p : {&checked, &scrolled, &dragging, &moved}) {
        ASSERT_EQ(p->width, 1280) << Diagnose(run);
        ASSERT_EQ(p->height, 720);
    }
    // The caption: white letters outlined in dark blue on the title band.
    EXPECT_GT(CountNear(scrolled, 205, 105, 130, 20, 255, 255, 255, 40), 60);
    EXPECT_GT(CountNear(scrolled, 205, 105, 130, 20, 0, 0, 32, 30), 100);
    // Dark captions on the light panel: "決定", "100%s", the rows; the checked one in blue.
    EXPECT_GT(CountDark(checked, 220, 146, 40, 20), 30);
    EXPECT_GT(CountDark(checked, 330, 146, 50, 20), 30);
    EXPECT_GT(CountBlue(checked, 440, 146, 90, 20), 80);
    EXPECT_EQ(CountBlue(checked, 220, 146, 200, 20), 0) << "only the checked caption is blue";
    EXPECT_GT(CountDark(checked, 220, 190, 60, 240), 500);
    // The wheel changed the rows' texts and nothing above them.
    EXPECT_GT(checked.CountChanged(scrolled, 220, 190, 60, 240), 150);
    EXPECT_EQ(checked.CountChanged(scrolled, 200, 136, 480, 30), 0);
    // While dragged the panel is half transparent over the background, then opaque again.
    const std::uint8_t* half = dragging.At(450, 420);
    EXPECT_NEAR(half[0], (224 + 40) / 2, 20);
    EXPECT_NEAR(half[2], (232 + 90) / 2, 20);
    EXPECT_GT(CountNear(moved, 440, 400, 100, 40, 224, 224, 232, 8), 3900);
    // The drag moved the window 100 pixels right: the background shows where it was.
    EXPECT_GT(CountNear(moved, 200, 140, 100, 300, 40, 60, 90, 8), 29000);
    EXPECT_GT(CountDark(moved, 320, 190, 60, 240), 500) << "the rows moved with it";
}

}  // namespace
