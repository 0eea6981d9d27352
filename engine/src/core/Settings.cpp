#include "Settings.h"

#include <cstdlib>
#include <filesystem>

#include "Platform/FileSystem.h"

namespace Engine {

namespace {

std::string GetEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

u32 ParseFrames(const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 10);
    return (end && *end == '\0') ? u32(value) : 0;
}

}  // namespace

Settings Settings::FromEnvironment() {
    Settings s;
    s.engine = GetEnv("VANT_ENGINE");
    s.frameLimit = ParseFrames(GetEnv("VANT_FRAMES"));
    s.inputScript = GetEnv("VANT_INPUT");
    s.shots = GetEnv("VANT_SHOT");
    s.dataDir = GetEnv("VANT_DATA");
    s.frameTimes = GetEnv("VANT_FRAME_TIMES");
    return s;
}

std::string FindDataFolder(const std::string& configured, const std::string& name) {
    namespace fs = std::filesystem;
    if (!configured.empty()) {
        return configured;
    }
    std::error_code ec;
    const fs::path start = fs::current_path(ec);
    if (!ec && fs::exists(start / name, ec)) {
        return start.string();
    }
    const std::string exeDir = Platform::GetExecutableDir();
    if (!exeDir.empty() && fs::exists(fs::path(exeDir) / name, ec)) {
        return exeDir;
    }
    return ec ? std::string(".") : start.string();
}

}  // namespace Engine
