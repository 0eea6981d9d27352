#pragma once
// The headless backend: no window, a deterministic clock (frame n ends at n × 1000 / 60 ms),
// scripted input, and recorded drawing. Tests build cores from it directly.
#include <string>
#include <vector>

#include "Engine/DrawCall.h"
#include "Engine/ICore.h"
#include "Engine/SceneFrame.h"

namespace Engine::Headless {

// What a line of an input script changes.
enum class InputKind : u8 {
    Key,          // the player's key `keyCode` goes down or up
    MouseMove,    // the mouse goes to (x, y) in screen pixels
    MouseButton,  // mouse button `keyCode` (0 left, 1 right) goes down or up
    Wheel,        // the wheel turns by x (120 a notch) in that frame only
};

// One change of an input script, made at the input update of frame `frame` (0-based).
struct InputEvent {
    u32 frame;
    s32 player;
    s32 keyCode;
    bool down;
    InputKind kind = InputKind::Key;
    s32 x = 0, y = 0;
};

struct Options {
    u32 frameLimit = 0;             // RunFrame returns 0 after this many frames; 0 = none
    std::vector<InputEvent> input;  // scripted key and mouse changes
    std::string dataFolder = ".";   // where MountPack finds packs
};

ICore* CreateCore(const Options& options);

// Parses an input script, one event per line: "FRAME PLAYER KEY down|up" (KEY in hex such as
// 0x2C), "FRAME mouse X Y", "FRAME mouse left|right down|up" or "FRAME wheel N"; '#' starts a
// comment line. Returns false with a message naming the line on error.
bool ParseInputScript(const std::string& text, std::vector<InputEvent>& events, std::string& error);

// Test controls of a headless core.
void SetKey(ICore* core, s32 player, s32 keyCode, bool down);
void SetJoyButton(ICore* core, s32 player, s32 button, bool down);
void SetJoyAxis(ICore* core, s32 player, s32 axis, f32 value);
// The mouse of the next frame's snapshot: position in screen pixels, buttons, and a wheel
// movement (120 a notch) for that snapshot only. Position and buttons stay until changed.
void SetMouse(ICore* core, s32 x, s32 y, bool left, bool right, s32 wheel = 0);
bool IsQuitRequested(ICore* core);

// ---- Recorded drawing -----------------------------------------------------------------------
// The graphics device belongs to the core (Dispose it, never Release it); renderers, textures
// and fonts are released by their owners as usual.

// The records of the last completed frame: every call from the end of the frame before through
// EndFrame (drawing into render targets during the update comes before BeginFrame).
// Empty for a renderer that is not headless.
const std::vector<DrawCall>& GetLastFrame(IRenderer* renderer);
// The records since the last EndFrame.
const std::vector<DrawCall>& GetPendingCalls(IRenderer* renderer);
// How many frames have ended.
u32 GetEndedFrames(IRenderer* renderer);
// Blend mode, clip, target and render states as the renderer keeps them now.
RendererState GetRendererState(IRenderer* renderer);
// The calling thread's texture load setting.
cRenderParam GetTextureLoadOptions(IRenderer* renderer);

// One line per record ("DrawSprite dst=(0,0,64,32) color=ffffffff src=... tex=Texture/CD.tga ...");
// with `withQuads`, an indented line per glyph or batch quad follows. Text is shown with
// bytes outside printable ASCII as \xNN.
std::string FormatCall(const DrawCall& call, bool withQuads = false);
std::string FormatFrame(const std::vector<DrawCall>& calls, bool withQuads = false);

// What a texture holds: for tests of loading, colour keys and render targets.
struct TextureInfo {
    std::string label;  // the path it was loaded from, or "rt<n> WxH"
    s32 width = 0;
    s32 height = 0;
    bool isRenderTarget = false;
    bool isAlphaOnly = false;  // font pages: one coverage byte per texel
    s32 loadMode = 0;          // the mode of the load setting in force when it was loaded
    cArgbColor colourKey{0u};  // the colour key applied (0: none)
    const std::vector<u8>* pixels = nullptr;  // RGBA rows from the top (one byte per texel when alpha-only)
};
// False when `texture` is null or not the engine's.
bool GetTextureInfo(ITexture* texture, TextureInfo& info);

// A font for tests that need exact text metrics: every character is a box of size × size
// texels, single-byte characters advance `singleWidth`, double-byte ones `doubleWidth`, lines
// `lineHeight`; the baseline lies `ascent` below a line's top. It has a glyph for every
// printable single-byte character and every well-formed double-byte code. Released by its owner.
IBitmapFont* CreateFixedFont(IRenderer* renderer, s32 size, s32 singleWidth, s32 doubleWidth, s32 lineHeight,
                             s32 ascent);

// The frame the world scene recorded at its last Draw (camera, lights, fog, registered actors per
// pass); null before the first Draw or for a scene of another backend.
const SceneFrame* GetLastSceneFrame(IWorldScene* scene);

}  // namespace Engine::Headless
