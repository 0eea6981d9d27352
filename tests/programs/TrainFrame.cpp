/*
 * Runs one frame of the trains in a fixed order of stages. The first view's trains are moved,
 * posed and tested for contact, then the cameras are placed and the sound is set from the results;
 * the second view only gets a pose update of its own. Each stage uses what earlier ones left in
 * the trains and the manager, so the order in Run matters.
 */
#include "TrainFrame.h"

#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "vant/Vant_Struct.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

// The second view may be null, but the first is used without a test.
cTrainFrame::cTrainFrame(cVant_Mgr* mgr, cVant_Game* view0, cVant_Game* view1)
    : m_pMgr(mgr), m_pGames{view0, view1} {}

void cTrainFrame::Run(f32 dt) {
    Drive(dt);
    StatusAndMove(dt);
    Pose(dt);
    Contacts();
    Cameras();
    Sound(dt);
    OtherView(dt);
    m_pMgr->UpdateTrainSE(dt);
}

void cTrainFrame::Drive(f32 dt) { m_pMgr->Update(dt); }

void cTrainFrame::StatusAndMove(f32 dt) {
    cVant_Game* game = m_pGames[0];
    for (s32 i = 0; i < game->GetTrainCount(); ++i) {
        game->GetTrain(i)->UpdateFlags(dt);
        game->GetTrain(i)->Move(dt);
    }
}

void cTrainFrame::Pose(f32 dt) {
    cVant_Game* game = m_pGames[0];
    // Without a 3D scene the trains are still posed, and only their lights are left out.
    Engine::IWorldScene* world = game->GetScene3D() ? game->GetScene3D()->GetScene() : nullptr;
    for (s32 i = 0; i < game->GetTrainCount(); ++i) {
        cVant_Train* train = game->GetTrain(i);
        train->UpdatePose(dt);
        if (world) world->AddPointLight(train->GetHeadPosition(), {0.8f, 0.8f, 0.6f}, 25.0f);
        train->GetState()->UpdateSpeedFactor();
        train->GetState()->UpdateContactFactor(dt);
    }
}

void cTrainFrame::Contacts() {
    cVant_Game* game = m_pGames[0];
    // Runs after the pose loop, so every train has its new pose before contacts are worked out.
    if (game->GetTrainCount() > 0) cVant_Train::ContactPass(game->GetTrain(0), game->GetTrainCount());
}

void cTrainFrame::PlaceCamera(cVant_Game* game, s32 view) {
    cCameraState* camera = m_pMgr->GetCameraState(view);
    // Mode 12 lends the camera to an event's train. The timer falls by 1 per call, not by dt: 3.0
    // lasts three frames, and the fourth restores the former mode and places that camera at once.
    if (camera->m_nMode == 12) {
        if (camera->m_fEventTimer > 0.0f) {
            game->GetTrain(camera->m_nEventTrain)->UpdateCamera(camera, nullptr, nullptr, 0.9f);
            camera->m_fEventTimer -= 1.0f;
            return;
        }
        camera->m_nMode = camera->m_nReturnMode;
    }
    switch (camera->m_nMode) {
        case 0: case 1: case 2: case 3: case 4: case 6: case 7: case 13:
            // A view without a train of its own follows train 0, as view 1 does when there is only
            // one train.
            game->GetTrain(view < game->GetTrainCount() ? view : 0)->UpdateCamera(camera, nullptr, nullptr, 0.9f);
            return;
        default:
            return;  // the session's own cameras (goal, paths, events of the scripts)
    }
}

void cTrainFrame::Cameras() {
    for (s32 v = 0; v < 2; ++v) {
        if (m_pGames[v]) PlaceCamera(m_pGames[v], v);
    }
}

void cTrainFrame::Sound(f32 dt) {
    cVant_Game* game = m_pGames[0];
    for (s32 i = 0; i < game->GetTrainCount(); ++i) {
        cTrainState* state = game->GetTrain(i)->GetState();
        // Clears all four flag bits (1 + 2 + 4 + 8 = 15) so that nothing from the last frame
        // remains; bit 1 is set again below for train 0 alone.
        m_pMgr->SetTrainSEFlag(i, 0xf, 0);
        m_pMgr->SetTrainSEFlag(i, 2, state->TestFlag(kTrainFlagHeadBridge));
        m_pMgr->SetTrainSEFlag(i, 4, state->TestFlag(kTrainFlagCarBridge));
        m_pMgr->SetTrainSEFlag(i, 8, state->TestFlag(kTrainFlagHeadCrossing));
    }
    cCameraState* camera = m_pMgr->GetCameraState(0);
    // Cameras has already run, so the listener is at this frame's eye position.
    m_pMgr->SetTrainSEListener(camera->m_Eye);
    if (camera->m_nMode == 0) m_pMgr->SetTrainSEFlag(0, 1, 1);
    for (s32 i = 0; i < game->GetTrainCount(); ++i) game->GetTrain(i)->UpdateSound(dt);
}

void cTrainFrame::OtherView(f32 dt) {
    cVant_Game* game = m_pGames[1];
    if (!game) return;
    for (s32 i = 0; i < game->GetTrainCount(); ++i) game->GetTrain(i)->UpdatePose2(dt);
}
