/*
 * Chooses and creates the core that runs the program, following the environment settings.
 * CreateCore reads the settings, CreateConfiguredCore picks a backend, and the two builders fill
 * its options, loading the input script on the way. A refused setting is reported on stderr and
 * becomes a null core; CreateCore then records a failure status that ExitStatus returns in place
 * of the one it is given, so ExitStatus has to be asked after CreateCore.
 */
#include "Engine/System.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Settings.h"
#include "Engine/Headless.h"
#include "Engine/Thread.h"

#ifdef VANT_HAVE_SDL
#include "sdl/SdlCore.h"
#endif

namespace Engine::System {

namespace {

bool g_bInitialized = false;
// Set anew by every CreateCore call, so a later success clears an earlier failure.
s32 g_nStartFailure = 0;
constexpr s32 kStartFailureStatus = 2;

bool ReadInputScript(const std::string& path, std::vector<Headless::InputEvent>& events) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on some platforms, so the kind of path is tested
    // first; the error_code overload makes a missing path return false instead of throwing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        std::fprintf(stderr, "VANT_INPUT: %s is not a file\n", path.c_str());
        return false;
    }
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "VANT_INPUT: cannot read %s\n", path.c_str());
        return false;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string error;
    if (!Headless::ParseInputScript(text.str(), events, error)) {
        std::fprintf(stderr, "VANT_INPUT: %s\n", error.c_str());
        return false;
    }
    return true;
}

ICore* CreateHeadlessCore(const Settings& settings) {
    Headless::Options options;
    options.frameLimit = settings.frameLimit;
    options.dataFolder = FindDataFolder(settings.dataDir, "Vant_Data");
    if (!settings.inputScript.empty() && !ReadInputScript(settings.inputScript, options.input)) {
        return nullptr;
    }
    return Headless::CreateCore(options);
}

#ifdef VANT_HAVE_SDL
ICore* CreateWindowedCore(const Settings& settings) {
    Sdl::SdlOptions options;
    options.frameLimit = settings.frameLimit;
    options.frameTimesFile = settings.frameTimes;
    options.dataFolder = FindDataFolder(settings.dataDir, "Vant_Data");
    if (!settings.inputScript.empty() && !ReadInputScript(settings.inputScript, options.input)) {
        return nullptr;
    }
    std::string error;
    if (!Sdl::ParseShotList(settings.shots, options.shots, error)) {
        std::fprintf(stderr, "VANT_SHOT: %s\n", error.c_str());
        return nullptr;
    }
    return Sdl::CreateCore(options);
}
#endif

// VANT_ENGINE picks the backend: "sdl" (the window) or "headless"; unset, the window whenever a
// display can be reached.
ICore* CreateConfiguredCore(const Settings& settings) {
    // Tested before a backend is chosen: a refused frame count has left the limit at 0, which
    // would otherwise mean a run without a limit.
    if (!settings.error.empty()) {
        std::fprintf(stderr, "%s\n", settings.error.c_str());
        return nullptr;
    }
    if (settings.engine == "headless") {
        return CreateHeadlessCore(settings);
    }
#ifdef VANT_HAVE_SDL
    if (settings.engine == "sdl" || (settings.engine.empty() && Sdl::IsDisplayAvailable())) {
        return CreateWindowedCore(settings);
    }
    if (settings.engine.empty()) {
        // Without a word the run would look like a hang: nothing shows and nothing ends it.
        std::fprintf(stderr,
                     "engine: no display found, so no window opens: running headless "
                     "(VANT_ENGINE=sdl or headless chooses the backend, VANT_FRAMES=N ends the run after N frames)\n");
    }
#endif
    // "headless" has already returned, so a name other than "sdl" that gets this far is unknown.
    if (!settings.engine.empty() && settings.engine != "sdl") {
        std::fprintf(stderr, "VANT_ENGINE: unknown backend \"%s\" (sdl or headless)\n", settings.engine.c_str());
        return nullptr;
    }
    // Reached only when VANT_HAVE_SDL is undefined, since with it "sdl" has returned above;
    // falling back to headless does not by itself count as a start failure.
    if (settings.engine == "sdl") {
        std::fprintf(stderr, "VANT_ENGINE: this build has no window backend; running headless\n");
    }
    return CreateHeadlessCore(settings);
}

}  // namespace

bool Initialize(s32, s32, s32) {
    g_bInitialized = true;
    return true;
}

void Finalize() { g_bInitialized = false; }

ICore* CreateCore() {
    ICore* core = CreateConfiguredCore(Settings::FromEnvironment());
    g_nStartFailure = core ? 0 : kStartFailureStatus;
    return core;
}

s32 ExitStatus(s32 status) { return g_nStartFailure != 0 ? g_nStartFailure : status; }

void SetThreadCPUNo(s32 cpu) { Thread::PinCurrentThreadToCpu(cpu); }

}  // namespace Engine::System
