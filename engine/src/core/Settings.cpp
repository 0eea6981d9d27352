/*
 * Copies the environment into a Settings value and locates the data folder. Text settings are
 * taken as they stand; only the frame limit is checked, and a refusal travels as a message in the
 * error field, not as an exception, so the caller has to test that field before using the rest.
 */
#include "Settings.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "Platform/FileSystem.h"

namespace Engine {

namespace {

std::string GetEnv(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives null for an unset variable, which a std::string must not be built from; unset
    // and empty therefore look the same to callers.
    return value ? value : "";
}

// A whole number 0..4294967295 in decimal digits and nothing else; otherwise why it is refused,
// naming the text as given.
std::string ParseFrames(const std::string& text, u32* frames) {
    *frames = 0;
    if (text.empty()) {
        return "";
    }
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, *frames);
    // from_chars stops at the first character it cannot use, so "12x" yields 12 with end short of
    // last and is refused here.
    const bool digitsOnly = end == last && text[0] != '+' && text[0] != '-';
    if (error == std::errc() && digitsOnly) {
        return "";
    }
    *frames = 0;
    const std::string named = "VANT_FRAMES: \"" + text + "\" ";
    // 4294967296 is all digits and is reported here, while "99999999999x" gets the message below.
    if (error == std::errc::result_out_of_range && digitsOnly) {
        return named + "is out of range (at most 4294967295 frames; 0 or unset means no limit)";
    }
    return named + "is not a whole number of frames (0 or more; 0 or unset means no limit)";
}

}  // namespace

Settings Settings::FromEnvironment() {
    Settings s;
    s.engine = GetEnv("VANT_ENGINE");
    const std::string frames = GetEnv("VANT_FRAMES");
    s.error = ParseFrames(frames, &s.frameLimit);
    s.inputScript = GetEnv("VANT_INPUT");
    s.shots = GetEnv("VANT_SHOT");
    s.dataDir = GetEnv("VANT_DATA");
    s.frameTimes = GetEnv("VANT_FRAME_TIMES");
    return s;
}

std::string FindDataFolder(const std::string& configured, const std::string& name) {
    namespace fs = std::filesystem;
    // A configured folder is returned without looking for `name` inside it.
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
