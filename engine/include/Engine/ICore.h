#pragma once
// The engine core: window, frame step, clock, and the factories of everything else.
#include "Engine/IBitmapFont.h"
#include "Engine/IEngineObject.h"
#include "Engine/IFileAccess.h"
#include "Engine/IInput.h"
#include "Engine/IRenderer.h"
#include "Engine/ISound.h"
#include "Engine/ValueTypes.h"

namespace Engine {

class ICore : public IEngineObject {
public:
    virtual bool OpenWindow(const char* caption, s32 flags) = 0;
    virtual void SetCoreFlag(s32 flag) = 0;
    virtual IFileAccess* CreateFileAccess() = 0;
    virtual void SetFileAccess(IFileAccess* access) = 0;
    // The device belongs to the core: its user tears it down with Dispose and never releases it.
    virtual IGraphicsDevice* CreateGraphicsDevice(s32 flags) = 0;
    virtual void InitScreen(s32 width, s32 height, s32 flags) = 0;
    // Null when the player has no input; repeat delay and interval in frames.
    virtual IPlayerInput* CreatePlayerInput(s32 player, s32 repeatDelay, s32 repeatInterval) = 0;
    // One frame step; 0 once the window closed or an end was requested.
    virtual s32 RunFrame(u8 run) = 0;
    virtual u32 GetTimeMs() = 0;
    virtual u32 GetFrameCount() = 0;
    virtual void ResizeScreen(cPointI size) = 0;
    virtual void* GetWindowHandle() = 0;
    // Requests the end: the next RunFrame returns 0.
    virtual s32 GetCoreValue() = 0;
    virtual ISoundEffect* CreateSoundEffect(const char* file, s32 channels, s32 flags) = 0;
    virtual IAudioStream* CreateAudioStream(const char* file, s32 flags, const char* decoder) = 0;
    // Null when there is no mouse; fetched at every use, never released.
    virtual IMouseInput* GetMouse() = 0;
    // The oldest key message not yet taken, in the order the keys went; false when none is
    // waiting. The queue keeps the newest messages only, so a program that never reads it loses
    // nothing it wanted. A core without a keyboard has none.
    virtual bool PopKeyMessage(KeyMessage* message) {
        (void)message;
        return false;
    }
};

}  // namespace Engine
