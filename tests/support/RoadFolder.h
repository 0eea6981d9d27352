#pragma once
// A new temporary folder made the current one, and the engine settings of a headless run of at
// most `frameLimit` frames on the generated packs; all undone at the end. Header-only: the
// packs' folder is each test program's own VANT_BIN_DIR.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class RoadFolder {
public:
    explicit RoadFolder(unsigned frameLimit) : m_Previous(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vant_road_XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_Root = pattern;
        std::filesystem::current_path(m_Root);
        setenv("VANT_ENGINE", "headless", 1);
        setenv("VANT_FRAMES", std::to_string(frameLimit).c_str(), 1);
        setenv("VANT_DATA", VANT_BIN_DIR, 1);
        unsetenv("VANT_INPUT");
    }
    ~RoadFolder() {
        std::filesystem::current_path(m_Previous);
        unsetenv("VANT_INPUT");
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }
    RoadFolder(const RoadFolder&) = delete;
    RoadFolder& operator=(const RoadFolder&) = delete;

    const std::string& Path() const { return m_Root; }
    // Writes the input script and hands it to the next start.
    void UseInput(const std::string& script) {
        const std::filesystem::path path = std::filesystem::path(m_Root) / "input.txt";
        std::ofstream(path) << script;
        setenv("VANT_INPUT", path.c_str(), 1);
    }

private:
    std::filesystem::path m_Previous;
    std::string m_Root;
};
