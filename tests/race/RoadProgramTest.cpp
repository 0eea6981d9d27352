// The road program as a user starts it, headless with a frame limit and an input script: from
// the title (the opening skipped with S, then Z to the selection) and from the options (which
// fade back to the title), and a race quit that goes on into the selection. The status and the
// log lines in their order.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RoadRun {
    bool exited = false;
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first of `lines` not found in `out` after the one before it; "" when all are in order.
std::string FirstMissingInOrder(const std::string& out, const std::vector<std::string>& lines) {
    std::size_t from = 0;
    for (const std::string& line : lines) {
        const std::size_t at = out.find(line, from);
        if (at == std::string::npos) return line;
        from = at + line.size();
    }
    return "";
}

class RoadProgramTest : public testing::Test {
protected:
    void SetUp() override {
#if !VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA is off)";
#endif
        std::string pattern = (fs::temp_directory_path() / "vant_road_run_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
    }
    void TearDown() override {
        std::error_code error;
        if (!m_Root.empty()) fs::remove_all(m_Root, error);
    }

    // vant_road with `args` in the test's folder, headless for `frames` frames with `input` as
    // its input script.
    RoadRun Run(const std::vector<std::string>& args, unsigned frames, const std::string& input) const {
        const fs::path inputPath = m_Root / "input.txt", outPath = m_Root / ".out", errPath = m_Root / ".err";
        std::ofstream(inputPath) << input;
        const std::string program = std::string(VANT_BIN_DIR) + "/vant_road";
        const std::string frameText = std::to_string(frames);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        RoadRun run;
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(m_Root.c_str()) != 0) _exit(127);
            setenv("VANT_ENGINE", "headless", 1);
            setenv("VANT_FRAMES", frameText.c_str(), 1);
            setenv("VANT_DATA", VANT_BIN_DIR, 1);
            setenv("VANT_INPUT", inputPath.c_str(), 1);
            execv(program.c_str(), argv.data());
            _exit(126);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return run;
        run.exited = WIFEXITED(status);
        run.status = run.exited ? WEXITSTATUS(status) : -1;
        run.out = ReadAll(outPath);
        run.err = ReadAll(errPath);
        return run;
    }

    fs::path m_Root;
};

std::string Diagnose(const RoadRun& run) { return "--- stdout ---\n" + run.out + "--- stderr ---\n" + run.err; }

TEST_F(RoadProgramTest, FromTheTitleTheOpeningIsSkippedAndDecideLeadsToTheSelection) {
    // S while the opening runs skips it; Z once the demo runs leaves for the selection.
    const RoadRun run = Run({"title"}, 2200, "600 0 0x1F down\n602 0 0x1F up\n1500 0 0x2C down\n1502 0 0x2C up\n");
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, {"SCENE BOOT : CSceneRoot", "SCENE BOOT : CSceneLoad_Vant_Vant",
                                            "ROAD SCENE : title", "SCENE BOOT : CSceneLoad_Vant_Vant",
                                            "ROAD SCENE : select", "SCENE EXIT : CSceneRoot"}),
              "")
        << Diagnose(run);
}

TEST_F(RoadProgramTest, TheTitleWithoutDecideStaysInItsOpening) {
    const RoadRun run = Run({"title"}, 1500, "");
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_NE(run.out.find("ROAD SCENE : title\n"), std::string::npos) << Diagnose(run);
    EXPECT_EQ(run.out.find("ROAD SCENE : select"), std::string::npos) << "nothing but decide leaves the title\n"
                                                                      << Diagnose(run);
}

TEST_F(RoadProgramTest, TheOptionsFadeBackToTheTitleWhateverIsPressed) {
    // Keys are ignored by the options scene: it leaves on its own.
    const RoadRun run = Run({"options"}, 600, "100 0 0x2C down\n102 0 0x2C up\n104 0 0xD0 down\n106 0 0xD0 up\n");
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, {"SCENE BOOT : CSceneRoot", "SCENE BOOT : CSceneLoad_Vant_Vant",
                                            "ROAD SCENE : options", "SCENE BOOT : CSceneLoad_Vant_Vant",
                                            "ROAD SCENE : title", "SCENE EXIT : CSceneRoot"}),
              "")
        << Diagnose(run);
    EXPECT_EQ(run.out.find("ROAD SCENE : select"), std::string::npos) << Diagnose(run);
}

TEST_F(RoadProgramTest, ARaceQuitFromItsPauseMenuEndsTheRaceAndTheGameGoesOnToTheSelection) {
    // Power, then the pause menu's second item (quit) decided.
    const RoadRun run = Run({"race", "--kind", "1", "--map", "3", "--story", "1", "--trains", "3"}, 1500,
                            "200 0 0x2C down\n560 0 0x2C up\n565 0 0x1F down\n567 0 0x1F up\n"
                            "640 0 0xD0 down\n642 0 0xD0 up\n660 0 0x2C down\n662 0 0x2C up\n");
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 0) << Diagnose(run);
    EXPECT_EQ(FirstMissingInOrder(run.out, {"ROAD RACE END : frame", "ROAD SCENE : select", "SCENE EXIT : CSceneRoot"}),
              "")
        << Diagnose(run);
}

TEST_F(RoadProgramTest, AnUnknownStartIsRefusedWithTheUsage) {
    const RoadRun run = Run({"credits"}, 10, "");
    ASSERT_TRUE(run.exited) << Diagnose(run);
    EXPECT_EQ(run.status, 2) << Diagnose(run);
    EXPECT_NE(run.err.find("vant_road title"), std::string::npos) << Diagnose(run);
}

}  // namespace
