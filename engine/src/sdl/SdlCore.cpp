/*
 * Runs the game's frame loop on an SDL window. Each RunFrame waits for the frame's due time,
 * drains SDL's events, and then moves input, mouse and silent sound on to the new frame. Events
 * only leave their traces in members and in the shared input method state, which are read later.
 * The window opens on the first call that needs it, and CreateCore must have started SDL's
 * subsystems before a core is built.
 */
#include "sdl/SdlCore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "input/PlayerInput.h"
#include "sdl/KeyMap.h"
#include "sdl/SdlMessageBox.h"
#include "sdl/SdlRenderer.h"
#include "Platform/Ime.h"
#include "Platform/TextCodec.h"

namespace Engine::Sdl {

namespace {

// Used for both starting and quitting, so SDL's per-subsystem counts balance. Audio is not among
// them; SdlAudioOutput starts and ends it itself.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
constexpr u64 kFramesPerSecond = 60;
const cPointI kWindowSize{1280, 720};

}  // namespace

SdlCore::SdlCore(const SdlOptions& options)
    : CoreBase(options.dataFolder),
      m_Options(options),
      m_pDisplay(std::make_shared<SdlDisplay>(m_pFileSlot, options.shots)),
      m_Input(options.input) {
    m_pAudio = std::make_unique<SdlAudioOutput>(m_pMixer);
    m_nStartTicks = SDL_GetTicks64();
}

// The order matters: the message box hook lets go of the window before it is destroyed, the device
// is released before the display it was given, and SDL's subsystems end last because closing the
// window still needs them.
SdlCore::~SdlCore() {
    WriteFrameTimes();
    InstallMessageBoxHook(nullptr);
    if (m_pDevice) {
        m_pDevice->Release();
    }
    m_pAudio.reset();
    ReleaseFileAccess();
    SDL_StopTextInput();
    m_pDisplay.reset();
    SDL_QuitSubSystem(kSubsystems);
}

bool SdlCore::EnsureWindow() {
    if (m_pDisplay->IsOpen()) {
        return true;
    }
    std::string error;
    if (!m_pDisplay->Open(m_Caption, kWindowSize, error)) {
        std::fprintf(stderr, "window: %s\n", error.c_str());
        return false;
    }
    InstallMessageBoxHook(m_pDisplay->GetWindow());
    SDL_StartTextInput();
    return true;
}

// The caption is cp932, as the game's texts are; the window wants UTF-8.
bool SdlCore::OpenWindow(const char* caption, s32) {
    // A null caption becomes an empty title. The text is stored even if opening fails, so a later
    // attempt by CreateGraphicsDevice uses it.
    m_Caption = Platform::Cp932ToUtf8(caption ? caption : "");
    if (m_pDisplay->IsOpen()) {
        m_pDisplay->SetCaption(m_Caption);
        return true;
    }
    return EnsureWindow();
}

IGraphicsDevice* SdlCore::CreateGraphicsDevice(s32) {
    if (!EnsureWindow()) {
        return nullptr;
    }
    // One device serves all calls. The core keeps its pointer and releases it in the destructor.
    if (!m_pDevice) {
        m_pDevice = new SdlDevice(m_pFileSlot, m_pDisplay);
    }
    return m_pDevice;
}

void SdlCore::InitScreen(s32 width, s32 height, s32) { m_pDisplay->SetScreenSize({width, height}); }

// The core does not keep the new object, which is given a pointer to the core's own m_Input.
IPlayerInput* SdlCore::CreatePlayerInput(s32 player, s32 repeatDelay, s32 repeatInterval) {
    return new PlayerInput(player, &m_Input, repeatDelay, repeatInterval);
}

// Returns 1 to go on and 0 to end, on a quit event or at the frame limit. With a limit of 3, three
// calls return 1 and the fourth returns 0.
s32 SdlCore::RunFrame(u8) {
    if (m_nFrame > 0) {
        WaitForFrameTime();
    }
    PumpEvents();
    if (m_bQuit || (m_Options.frameLimit != 0 && m_nFrame >= m_Options.frameLimit)) {
        return 0;
    }
    // Scripted input is advanced with the count before the increment, so it sees 0 on the first
    // frame, while the display, mouse and sound below see 1.
    m_Input.AdvanceTo(m_nFrame);
    m_Input.PostScriptKeys(m_KeyMessages);
    ++m_nFrame;
    if (!m_Options.frameTimesFile.empty()) {
        m_FrameStarts.push_back(SDL_GetPerformanceCounter());
    }
    m_pDisplay->SetFrameNumber(m_nFrame);
    m_pMouse->Update(m_Input.MixMouse(ReadMouse()), m_nFrame);
    m_pAudio->KeepTime(m_nFrame);
    return 1;
}

// Vsync may run faster than 60 Hz or not at all (a virtual display): the timer keeps the pace.
void SdlCore::WaitForFrameTime() {
    const u64 frequency = SDL_GetPerformanceFrequency();
    const u64 period = frequency / kFramesPerSecond;
    u64 now = SDL_GetPerformanceCounter();
    // A frame late by less than one period keeps the old schedule, so the following frames catch
    // up: 5 ms late leaves about 11.7 ms until the next is due. Beyond a whole period the lost
    // time is dropped, or a long stall would be followed by a burst of unpaced frames.
    if (m_nNextFrameTicks == 0 || now > m_nNextFrameTicks + period) {
        m_nNextFrameTicks = now + period;  // first frame, or fell behind: start the pace anew
        return;
    }
    // Sleeps to a little before the frame is due and waits out the rest: a software renderer's
    // threads have the processor meanwhile, and the pace stays exact.
    constexpr u64 kWaitedOutUs = 200;
    while (now < m_nNextFrameTicks) {
        // With 1000 µs left this sleeps 800 and then loops on the counter. The time is read again
        // after each sleep, as a sleep may run over.
        const u64 leftUs = (m_nNextFrameTicks - now) * 1000000 / frequency;
        if (leftUs > kWaitedOutUs) {
            std::this_thread::sleep_for(std::chrono::microseconds(leftUs - kWaitedOutUs));
        }
        now = SDL_GetPerformanceCounter();
    }
    // Counted from the due time and not from now, so small overruns do not add up.
    m_nNextFrameTicks += period;
}

// One line a frame: its number (from 1) and its start in microseconds after frame 1's.
void SdlCore::WriteFrameTimes() const {
    if (m_Options.frameTimesFile.empty()) {
        return;
    }
    std::FILE* file = std::fopen(m_Options.frameTimesFile.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "VANT_FRAME_TIMES: cannot write %s\n", m_Options.frameTimesFile.c_str());
        return;
    }
    const double microsPerTick = 1e6 / double(SDL_GetPerformanceFrequency());
    for (size_t i = 0; i < m_FrameStarts.size(); ++i) {
        std::fprintf(file, "%zu %.0f\n", i + 1, double(m_FrameStarts[i] - m_FrameStarts[0]) * microsPerTick);
    }
    // Buffered lines may only reach the disk here, so a full disk can first show up at the close.
    if (std::fclose(file) != 0) {
        std::fprintf(stderr, "VANT_FRAME_TIMES: cannot write %s\n", m_Options.frameTimesFile.c_str());
    }
}

void SdlCore::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleEvent(event);
    }
}

void SdlCore::HandleEvent(const SDL_Event& event) {
    Platform::ImeState& ime = Platform::GetImeState();
    switch (event.type) {
        case SDL_QUIT: m_bQuit = true; break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                m_bQuit = true;
            }
            break;
        // Events between two reads add up: two steps up in one frame give 240.
        case SDL_MOUSEWHEEL: m_nWheel += event.wheel.y * 120; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL's repeats of a held key are posted as further presses, since event.key.repeat is
            // not checked.
            m_KeyMessages.PostKeyCode(KeyCodeOfScancode(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
            break;
        // SDL puts a device index in this field when a joystick is added, but an instance id when
        // it is removed.
        case SDL_JOYDEVICEADDED: m_Input.OnDeviceAdded(event.jdevice.which); break;
        case SDL_JOYDEVICEREMOVED: m_Input.OnDeviceRemoved(event.jdevice.which); break;
        case SDL_TEXTEDITING:
            // The composition as the input method shows it; the game reads it in cp932.
            ime.open = true;
            ime.composition = Platform::Utf8ToCp932(event.edit.text);
            ime.clauses.clear();
            ime.attributes.clear();
            break;
        case SDL_TEXTINPUT:
            // Appended, so several commits before the game reads them all survive. The composition
            // has now become text and is cleared.
            ime.result += Platform::Utf8ToCp932(event.text.text);
            ime.composition.clear();
            break;
        default: break;
    }
}

MouseState SdlCore::ReadMouse() {
    MouseState state;
    int x = 0, y = 0;
    const Uint32 buttons = SDL_GetMouseState(&x, &y);
    const cPointI screen = m_pDisplay->WindowToScreen(x, y);
    state.x = screen.x;
    state.y = screen.y;
    state.left = (buttons & SDL_BUTTON_LMASK) != 0;
    state.right = (buttons & SDL_BUTTON_RMASK) != 0;
    state.wheel = m_nWheel;
    // Taken once: without the reset the same wheel movement would be reported again every frame.
    m_nWheel = 0;
    return state;
}

// Wraps to 0 after about 49.7 days, when the milliseconds exceed 32 bits.
u32 SdlCore::GetTimeMs() { return u32(SDL_GetTicks64() - m_nStartTicks); }

void SdlCore::ResizeScreen(cPointI size) { m_pDisplay->SetWindowSize(size); }

bool IsDisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    // SDL counts starts per subsystem, so this undoes only the start above and leaves a running
    // core's video alone.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

// Only starts SDL; the window opens later. The core's destructor ends these subsystems again.
ICore* CreateCore(const SdlOptions& options) {
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        std::fprintf(stderr, "window: SDL cannot start (%s)\n", SDL_GetError());
        return nullptr;
    }
    return new SdlCore(options);
}

}  // namespace Engine::Sdl
