#pragma once
// The engine core without a window: frame n ends at n × 1000 / 60 ms, input (keys and the
// mouse) comes from a script or a test; the mouse rests at (0, 0) with no button until placed.
#include <memory>
#include <vector>

#include "CoreBase.h"
#include "audio/FrameClockMix.h"
#include "audio/Mixer.h"
#include "file/FileAccessSlot.h"
#include "headless/HeadlessInput.h"
#include "input/MouseInput.h"
#include "Engine/Headless.h"
#include "Engine/ICore.h"

namespace Engine::Headless {

class HeadlessCore final : public CoreBase {
public:
    explicit HeadlessCore(const Options& options);
    ~HeadlessCore() override;

    bool OpenWindow(const char* caption, s32 flags) override;
    IGraphicsDevice* CreateGraphicsDevice(s32 flags) override;
    void InitScreen(s32 width, s32 height, s32 flags) override;
    IPlayerInput* CreatePlayerInput(s32 player, s32 repeatDelay, s32 repeatInterval) override;
    s32 RunFrame(u8 run) override;
    u32 GetTimeMs() override;
    u32 GetFrameCount() override;
    void ResizeScreen(cPointI size) override;
    void* GetWindowHandle() override;

    ScriptedInputSource& GetInputSource() { return m_Input; }
    cPointI GetScreenSize() const { return m_ScreenSize; }
    // The stereo frames mixed during the last frame step (interleaved, 44.1 kHz).
    const std::vector<s16>& GetLastAudio() const { return m_Sound.GetLastMix(); }

    // How long a frame step waits for busy worker threads before it goes on regardless.
    static constexpr u32 kQuietTimeoutMs = 10000;

private:
    Options m_Options;
    ScriptedInputSource m_Input;
    // Owned by the core: the game tears it down with Dispose and never releases it.
    IGraphicsDevice* m_pDevice = nullptr;
    u32 m_nFrame = 0;
    char m_WindowToken = 0;  // its address is the window handle
    cPointI m_ScreenSize{1280, 720};
    Audio::FrameClockMix m_Sound{m_pMixer};  // the sound runs on the frame clock
};

}  // namespace Engine::Headless
