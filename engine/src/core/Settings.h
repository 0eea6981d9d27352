#pragma once
// Engine settings read from the environment (the game itself reads none).
#include <optional>
#include <string>

#include "Engine/Types.h"

namespace Engine {

struct Settings {
    std::string engine;      // VANT_ENGINE: "sdl" or "headless"; empty = choose
    u32 frameLimit = 0;      // VANT_FRAMES: 0 = no limit
    std::string inputScript; // VANT_INPUT: path of an input script
    std::string shots;       // VANT_SHOT: frame:file.png[,...]
    std::string dataDir;     // VANT_DATA: folder of the packs; empty = default search
    std::string frameTimes;  // VANT_FRAME_TIMES: file the window writes each frame's start time into
    std::string error;       // why a setting was refused, naming it; empty when all are taken

    static Settings FromEnvironment();
};

// Folders searched for packs, in order: VANT_DATA when set, else the start folder then
// the folder of the executable.
std::string FindDataFolder(const std::string& configured, const std::string& name);

}  // namespace Engine
