#pragma once
// The per-frame pad sampler of a race: turns the human players' pads (or, during replay
// playback, their recorded masks) into drive steps, then lets the CPU driver drive the others.
#include "Engine/Types.h"

class cGlobalAccess;
class cVant_Mgr;
class cReplay;

// Button states of cGlobalAccess::GetButtonBits.
enum : s32 { kButtonHeld = 1, kButtonPushed = 2, kButtonReleased = 3 };

// Logical buttons of a race train, shared by the pads, the replay and the CPU driver.
enum : u32 {
    kDrivePower = 0x10,
    kDriveBrake = 0x20,
    kDriveEmergency = 0x40,
    kButtonCamera = 0x200,
    kButtonTrackLeft = 0x400,
    kButtonTrackRight = 0x800,
    kButtonPause = 0x1000,
};

class cPlayerInput {
public:
    cPlayerInput(cGlobalAccess* globalAccess, cVant_Mgr* manager)
        : m_pGlobalAccess(globalAccess), m_nValue(0), m_pManager(manager) {}

    // One race frame, while the race runs: per human player the brake release and exactly one
    // drive step; then every CPU train's driving decision.
    void Update(f32 dt, cReplay* replay);

    cGlobalAccess* m_pGlobalAccess;
    u32 m_nValue;
    cVant_Mgr* m_pManager;

private:
    void ReleaseBrake(s32 train, f32 dt, u32 held, u32 released);
    void Drive(s32 train, f32 dt, u32 held);
    // The camera button of the live pad: the player's view takes its next camera mode and its
    // race session a new rail-section pool.
    void NextCamera(s32 player);
    void ChangeTrack(s32 train, u32 pushed, u32 held);
};
