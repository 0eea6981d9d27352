#pragma once
// What the window-run tests share: a skip where no window run can happen (no window backend,
// already inside a run, no xvfb-run), a temporary folder for the run's files, the road
// program's run options, and the run's output for a failed check.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WindowRun.h"

// The message window's text box on the screen (the story's and the prologue pages').
constexpr int kTextX = 10, kTextY = 381, kTextW = 590, kTextH = 94;

class WindowRunFixture : public testing::Test {
protected:
    // The temporary folder is "<tmp>/<prefix>XXXXXX".
    explicit WindowRunFixture(const char* prefix) : m_Prefix(prefix) {}

    void SetUp() override {
#ifndef VANT_HAVE_SDL
        GTEST_SKIP() << "built without the window backend";
#endif
        if (std::getenv(kCloserVariable)) GTEST_SKIP() << "inside a window run";
        if (!IsXvfbAvailable()) GTEST_SKIP() << "xvfb-run is not installed";
        std::string pattern = (std::filesystem::temp_directory_path() / (m_Prefix + "XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Root = pattern;
    }
    void TearDown() override {
        std::error_code error;
        if (!m_Root.empty()) std::filesystem::remove_all(m_Root, error);
    }
    std::string PathOf(const std::string& name) const { return (m_Root / name).string(); }

    // A run of the road program with `args` from the test's folder on the build's packs for
    // `frames` frames, with `input` as its input script.
    WindowRunOptions Road(unsigned frames, const std::vector<std::string>& args, const std::string& input) const {
        std::ofstream(m_Root / "input.txt") << input;
        WindowRunOptions options;
        options.startFolder = m_Root.string();
        options.dataFolder = VANT_BIN_DIR;
        options.frames = frames;
        options.program = "vant_road";
        options.args = args;
        options.inputScript = PathOf("input.txt");
        return options;
    }

    std::string m_Prefix;
    std::filesystem::path m_Root;
};

inline std::string Diagnose(const WindowRunResult& run) {
    return "--- stdout ---\n" + run.out + "--- stderr ---\n" + run.err;
}
