#include "headless/HeadlessCore.h"

#include <cstdio>

#include "headless/HeadlessRenderer.h"
#include "input/PlayerInput.h"
#include "thread/Activity.h"

namespace Engine::Headless {

HeadlessCore::HeadlessCore(const Options& options)
    : CoreBase(options.dataFolder), m_Options(options), m_Input(options.input) {}

HeadlessCore::~HeadlessCore() {
    if (m_pDevice) {
        m_pDevice->Release();
    }
}

bool HeadlessCore::OpenWindow(const char*, s32) { return true; }

IGraphicsDevice* HeadlessCore::CreateGraphicsDevice(s32) {
    if (!m_pDevice) {
        m_pDevice = new HeadlessDevice(m_pFileSlot);
    }
    return m_pDevice;
}

void HeadlessCore::InitScreen(s32 width, s32 height, s32) { m_ScreenSize = {width, height}; }

IPlayerInput* HeadlessCore::CreatePlayerInput(s32 player, s32 repeatDelay, s32 repeatInterval) {
    return new PlayerInput(player, &m_Input, repeatDelay, repeatInterval);
}

s32 HeadlessCore::RunFrame(u8) {
    if (m_bQuit || (m_Options.frameLimit != 0 && m_nFrame >= m_Options.frameLimit)) {
        return 0;
    }
    // Without a real clock, the frame waits for the engine's worker threads (the game's loader)
    // to run out of work, so what has loaded by frame n is the same on every machine.
    if (!Thread::Activity::WaitForQuiet(kQuietTimeoutMs)) {
        std::fprintf(stderr, "headless: frame %u went on while a worker thread was still busy\n", m_nFrame);
    }
    // The scripted changes of this frame (0-based) reach the input update that follows.
    m_Input.AdvanceTo(m_nFrame);
    m_Input.PostKeyChanges(m_KeyMessages);
    ++m_nFrame;
    m_pMouse->Update(m_Input.TakeMouse(), m_nFrame);
    m_Sound.AdvanceTo(m_nFrame);
    return 1;
}

u32 HeadlessCore::GetTimeMs() { return u32(u64(m_nFrame) * 1000 / 60); }

u32 HeadlessCore::GetFrameCount() { return m_nFrame; }

void HeadlessCore::ResizeScreen(cPointI size) { m_ScreenSize = size; }

// No window, but a handle all the same: the input method's context of a window is taken by its
// handle, and text entry works headless as it does in a window.
void* HeadlessCore::GetWindowHandle() { return &m_WindowToken; }

ICore* CreateCore(const Options& options) { return new HeadlessCore(options); }

namespace {

HeadlessCore* AsHeadless(ICore* core) { return dynamic_cast<HeadlessCore*>(core); }

}  // namespace

void SetKey(ICore* core, s32 player, s32 keyCode, bool down) {
    if (HeadlessCore* h = AsHeadless(core)) {
        h->GetInputSource().SetKey(player, keyCode, down);
    }
}

void SetJoyButton(ICore* core, s32 player, s32 button, bool down) {
    if (HeadlessCore* h = AsHeadless(core)) {
        h->GetInputSource().SetJoyButton(player, button, down);
    }
}

void SetJoyAxis(ICore* core, s32 player, s32 axis, f32 value) {
    if (HeadlessCore* h = AsHeadless(core)) {
        h->GetInputSource().SetJoyAxis(player, axis, value);
    }
}

void SetMouse(ICore* core, s32 x, s32 y, bool left, bool right, s32 wheel) {
    if (HeadlessCore* h = AsHeadless(core)) {
        h->GetInputSource().SetMouse(MouseState{x, y, left, right, wheel});
    }
}

bool IsQuitRequested(ICore* core) {
    HeadlessCore* h = AsHeadless(core);
    return h && h->IsQuitRequested();
}

}  // namespace Engine::Headless
