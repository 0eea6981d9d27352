#pragma once
// The windowed engine core: an SDL window drawn with OpenGL, 60 frames a second (vsync, with a
// timer so the game never runs faster), sound through the sound card, keyboard, joypads, the
// mouse and the input method's composition from SDL's text events.
#include <memory>
#include <string>
#include <vector>

#include "CoreBase.h"
#include "audio/Mixer.h"
#include "file/FileAccessSlot.h"
#include "input/MouseInput.h"
#include "sdl/SdlAudio.h"
#include "sdl/SdlDisplay.h"
#include "sdl/SdlInput.h"
#include "Engine/Headless.h"
#include "Engine/ICore.h"

namespace Engine::Sdl {

struct SdlOptions {
    u32 frameLimit = 0;  // RunFrame returns 0 after this many frames; 0 = none
    std::string dataFolder = ".";
    std::vector<Headless::InputEvent> input;  // scripted keys and mouse on top of the real ones
    std::vector<ShotRequest> shots;
    // Where the start time of every frame is written when the core ends ("" = nowhere): for
    // measuring the frame rate of a stretch of frames exactly.
    std::string frameTimesFile;
};

class SdlCore final : public CoreBase {
public:
    explicit SdlCore(const SdlOptions& options);
    ~SdlCore() override;

    bool OpenWindow(const char* caption, s32 flags) override;
    IGraphicsDevice* CreateGraphicsDevice(s32 flags) override;
    void InitScreen(s32 width, s32 height, s32 flags) override;
    IPlayerInput* CreatePlayerInput(s32 player, s32 repeatDelay, s32 repeatInterval) override;
    s32 RunFrame(u8 run) override;
    u32 GetTimeMs() override;
    u32 GetFrameCount() override { return m_nFrame; }
    void ResizeScreen(cPointI size) override;
    void* GetWindowHandle() override { return m_pDisplay->GetWindow(); }

private:
    bool EnsureWindow();
    void PumpEvents();
    void HandleEvent(const SDL_Event& event);
    void WaitForFrameTime();
    void WriteFrameTimes() const;
    MouseState ReadMouse();

    SdlOptions m_Options;
    std::shared_ptr<SdlDisplay> m_pDisplay;
    SdlInputSource m_Input;
    s32 m_nWheel = 0;
    IGraphicsDevice* m_pDevice = nullptr;
    std::unique_ptr<SdlAudioOutput> m_pAudio;
    std::string m_Caption = "Vantrek";
    u32 m_nFrame = 0;
    u64 m_nStartTicks = 0;
    u64 m_nNextFrameTicks = 0;
    std::vector<u64> m_FrameStarts;  // performance counter at each frame's start, when they are written
};

// A core with its window when a display can be opened; null (with a message) when not.
ICore* CreateCore(const SdlOptions& options);
// Whether SDL can reach a display at all (DISPLAY or WAYLAND_DISPLAY set and the video system starts).
bool IsDisplayAvailable();

}  // namespace Engine::Sdl
