#include "Engine/System.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Settings.h"
#include "Engine/Headless.h"
#include "Engine/Thread.h"

namespace Engine::System {

namespace {

bool g_bInitialized = false;

bool ReadInputScript(const std::string& path, std::vector<Headless::InputEvent>& events) {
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

}  // namespace

bool Initialize(s32, s32, s32) {
    g_bInitialized = true;
    return true;
}

void Finalize() { g_bInitialized = false; }

ICore* CreateCore() { return CreateHeadlessCore(Settings::FromEnvironment()); }

void SetThreadCPUNo(s32 cpu) { Thread::PinCurrentThreadToCpu(cpu); }

}  // namespace Engine::System
