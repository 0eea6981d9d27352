#pragma once
// The headless backend: no window, a deterministic clock (frame n ends at n × 1000 / 60 ms),
// scripted input, and recorded drawing. Tests build cores from it directly.
#include <string>
#include <vector>

#include "Engine/ICore.h"
#include "Engine/SceneFrame.h"

namespace Engine::Headless {

// One key change of an input script: at the input update of frame `frame` (0-based),
// the player's key `keyCode` (DirectInput code) goes down or up.
struct InputEvent {
    u32 frame;
    s32 player;
    s32 keyCode;
    bool down;
};

struct Options {
    u32 frameLimit = 0;             // RunFrame returns 0 after this many frames; 0 = none
    std::vector<InputEvent> input;  // scripted key changes
    std::string dataFolder = ".";   // where MountPack finds packs
};

ICore* CreateCore(const Options& options);

// Parses an input script: one event per line "FRAME PLAYER KEY down|up" (KEY in hex such as
// 0x2C), '#' starts a comment line. Returns false with a message naming the line on error.
bool ParseInputScript(const std::string& text, std::vector<InputEvent>& events, std::string& error);

// Test controls of a headless core.
void SetKey(ICore* core, s32 player, s32 keyCode, bool down);
void SetJoyButton(ICore* core, s32 player, s32 button, bool down);
void SetJoyAxis(ICore* core, s32 player, s32 axis, f32 value);
bool IsQuitRequested(ICore* core);

// The frame the world scene recorded at its last Draw (camera, lights, fog, registered actors per
// pass); null before the first Draw or for a scene of another backend.
const SceneFrame* GetLastSceneFrame(IWorldScene* scene);

}  // namespace Engine::Headless
