#pragma once
// The road program as a user starts it: vant_road in a temporary start folder, headless with a
// frame limit and an input script, its status and what it printed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct RoadRun {
    bool exited = false;
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first of `lines` not found in `out` after the one before it; "" when all are in order.
inline std::string FirstMissingInOrder(const std::string& out, const std::vector<std::string>& lines) {
    std::size_t from = 0;
    for (const std::string& line : lines) {
        const std::size_t at = out.find(line, from);
        if (at == std::string::npos) return line;
        from = at + line.size();
    }
    return "";
}

inline std::string Diagnose(const RoadRun& run) { return "--- stdout ---\n" + run.out + "--- stderr ---\n" + run.err; }

class RoadProgramFixture : public testing::Test {
protected:
    void SetUp() override {
#if !VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA is off)";
#endif
        std::string pattern = (std::filesystem::temp_directory_path() / "vant_road_run_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
    }
    void TearDown() override {
        std::error_code error;
        if (!m_Root.empty()) std::filesystem::remove_all(m_Root, error);
    }

    // vant_road (or `programName`) with `args` in the test's folder, headless for `frames`
    // frames with `input` as its input script; `env` then sets settings of its own over those.
    RoadRun Run(const std::vector<std::string>& args, unsigned frames, const std::string& input,
                const std::vector<std::pair<std::string, std::string>>& env = {},
                const char* programName = "vant_road") const {
        const std::filesystem::path inputPath = m_Root / "input.txt", outPath = m_Root / ".out",
                                    errPath = m_Root / ".err";
        std::ofstream(inputPath) << input;
        const std::string program = std::string(VANT_BIN_DIR) + "/" + programName;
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
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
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

    std::filesystem::path m_Root;
};
