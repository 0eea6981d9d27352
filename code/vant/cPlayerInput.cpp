/*
 * Turns each human player's button masks into a brake release check, one drive step, a camera
 * change and a track change, in that order, then has the manager drive the remaining trains. The
 * masks come from the pad, or from the replay while one plays, and travel down as arguments, so no
 * input is kept here between frames.
 */
#include "vant/cPlayerInput.h"

#include "Core/Assert.h"
#include "GlobalAccess.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "vant/cReplay.h"
#include "vant/cVant_Train.h"
#include "vant/cVant_Mgr.h"

void cPlayerInput::Update(f32 dt, cReplay* replay) {
    if (!m_pManager->TestFlag(kStateRaceRunning)) {
        return;  // no train moves by pad before the count-down ends
    }
    const s32 players = m_pManager->GetPlayerCount();
    for (s32 i = 0; i < players; ++i) {
        u32 pushed = cGlobalAccess::GetButtonBits(kButtonPushed, i);
        u32 held = cGlobalAccess::GetButtonBits(kButtonHeld, i);
        u32 released = cGlobalAccess::GetButtonBits(kButtonReleased, i);
        if (m_pManager->TestFlag(kStateReplayPlaying)) {
            // The replay may be null as long as no playback runs; during playback it replaces all
            // three masks.
            VANT_ASSERT(replay != nullptr, "ポインタがNULLです");
            replay->GetTrainInput(u8(i), &pushed, &held, &released);
        }
        ReleaseBrake(i, dt, held, released);
        Drive(i, dt, held);
        // The camera follows the live pad even while a recording drives the train.
        if (cGlobalAccess::GetButtonBits(kButtonPushed, i) & kButtonCamera) {
            NextCamera(i);
        }
        ChangeTrack(i, pushed, held);
    }
    // Trains are indexed humans first: with 2 players and 4 trains, trains 2 and 3 are driven
    // here.
    for (s32 t = players; t < m_pManager->GetTrainCount(); ++t) {
        m_pManager->CpuDrive(t, dt);
    }
}

// A brake let go while no other brake is held; the emergency brake's release is the strong one.
void cPlayerInput::ReleaseBrake(s32 train, f32 dt, u32 held, u32 released) {
    // Letting go of 0x20 while 0x40 is held releases nothing, but letting go of 0x40 with 0x20
    // held still gives the strong release, and Drive then brakes in the same frame.
    if ((released & kDriveBrake) && !(held & (kDriveBrake | kDriveEmergency))) {
        m_pManager->ReleaseBrake(train, dt, false);
    } else if ((released & kDriveEmergency) && !(held & kDriveEmergency)) {
        m_pManager->ReleaseBrake(train, dt, true);
    }
}

// Exactly one step per frame, power first.
void cPlayerInput::Drive(s32 train, f32 dt, u32 held) {
    if (held & kDrivePower) {
        m_pManager->PowerStep(train, dt);
    } else if (held & kDriveBrake) {
        m_pManager->BrakeStep(train, dt, 0.0f);
    } else if (held & kDriveEmergency) {
        m_pManager->EmergencyBrakeStep(train, dt);
    } else {
        m_pManager->CoastStep(train, dt);
    }
}

void cPlayerInput::NextCamera(s32 player) {
    m_pManager->GetCameraState(player)->NextMode();
    m_pManager->GetSceneView(player)->GetGame()->BuildRoute();
}

void cPlayerInput::ChangeTrack(s32 train, u32 pushed, u32 held) {
    if (!(pushed & (kButtonTrackLeft | kButtonTrackRight))) {
        return;
    }
    // Every train is looked up through view 0's game, whichever player drives it. Right wins when
    // both directions are pushed.
    cVant_Train* formation = m_pManager->GetSceneView(0)->GetGame()->GetTrain(train);
    if (pushed & kButtonTrackRight) {
        formation->ChangeTrackRight(0, held);
    } else {
        formation->ChangeTrackLeft(0, held);
    }
}
