// The title on the generated data: 3D only while the loader works, then a cut with no cover;
// the opening runs in comic runner 0 and decide turns its page without leaving; after the
// opening the demo camera walks 7, 0, 1, 2, 4, 7 every 600 frames; decide then fades to black
// over 30 frames and the game loading scene brings the selection. The opening cannot start
// twice, and the system sounds are queued once a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Core/CResourceManager.h"
#include "Core/ScreenController.h"
#include "Core/cComicScript.h"
#include "Core/cComicScriptMgr.h"
#include "Core/cGameObjMgr.h"
#include "Core/cScene3D.h"
#include "Core/cVant_Game.h"
#include "Engine/Headless.h"
#include "Scene/SceneLoad_Vant.h"
#include "Scene/SceneVant_Select.h"
#include "Scene/SceneVant_Title.h"
#include "TitleFixture.h"
#include "vant/cOP.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

std::string FatalMessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}

s32 CameraMode(TitleTest& t) { return t.m_pApp->GetGameManager()->GetCameraState(0)->m_nMode; }

TEST_F(TitleTest, CutsInRunsTheOpeningCyclesTheDemoCameraAndDecideLeadsToTheSelection) {
    StartTitle();
    ASSERT_FALSE(HasFatalFailure());
    CSceneVant_Title* title = Title();
    ASSERT_NE(title, nullptr);

    // While the loader works the title only renders its 3D view; the first idle frame cuts in.
    while (title->GetState() == CSceneVant_Title::kStateLoading) {
        EXPECT_TRUE(m_pApp->GetResourceManager()->IsBusy());
        Frame();
    }
    EXPECT_EQ(title->GetState(), CSceneVant_Title::kStateRunning);
    EXPECT_EQ(title->GetSubState(), CSceneVant_Title::kSubOpening);
    // The zero-frame fade draws its end value once, so the loading scene's black holds for this
    // one frame; from the next the title shows whole: a cut, nothing fades it in.
    EXPECT_EQ(LastCoverAlpha(), 255);
    Frame();
    EXPECT_EQ(LastCoverAlpha(), -1);
    EXPECT_EQ(title->GetOpening()->GetState(), cOP::kStateStarted);
    EXPECT_EQ(m_pApp->GetGameManager()->GetGameKind(), 0);

    // Decide during the opening turns the script's page; the title stays.
    Frames(19);
    EXPECT_FALSE(title->GetOpening()->IsFinished());
    Tap(kKeyZ);
    EXPECT_TRUE(title->GetOpening()->IsFinished());
    EXPECT_EQ(title->GetSubState(), CSceneVant_Title::kSubDemo);
    EXPECT_EQ(title->GetState(), CSceneVant_Title::kStateRunning);
    EXPECT_EQ(CameraMode(*this), CSceneVant_Title::kDemoCameraMode);

    // The demo camera: a change 600 frames after the opening, then every 600.
    std::vector<s32> modes = {CameraMode(*this)};
    for (int change = 0; change < 5; ++change) {
        const s32 before = CameraMode(*this);
        int frames = 0;
        while (CameraMode(*this) == before && frames < 700) {
            Frame();
            ++frames;
        }
        modes.push_back(CameraMode(*this));
        if (change > 0) {
            EXPECT_EQ(frames, 600) << "change " << change;
        } else {
            EXPECT_GE(frames, 598) << "the first comes 600 frames after the opening ended";
        }
    }
    EXPECT_EQ(modes, (std::vector<s32>{7, 0, 1, 2, 4, 7}));

    // Decide: 30 frames to black, then the game loading scene and the selection.
    Tap(kKeyZ);
    EXPECT_EQ(title->GetSubState(), CSceneVant_Title::kSubLeaving);
    EXPECT_EQ(title->GetState(), CSceneVant_Title::kStateLeaving);
    ASSERT_TRUE(RunUntil([&] { return Find(kSceneLoadVant) != nullptr; }, 40));
    EXPECT_EQ(m_pApp->Root()->GetNextSceneId(), kSceneSelect);
    EXPECT_EQ(Title(), nullptr);
    for (s32 train = 0; train < 3; ++train) EXPECT_EQ(m_pApp->GetGameManager()->GetFormationIndex(train), 0);
    EXPECT_TRUE(RunUntil([&] { return Find(kSceneSelect) != nullptr; }, 600));
}

TEST_F(TitleTest, TheOpeningStartsOnceAndTheSystemSoundsAreQueuedOnceARun) {
    StartTitle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([&] { return Title()->GetSubState() == CSceneVant_Title::kSubOpening; }));
    cVant_Mgr* mgr = m_pApp->GetGameManager();
    EXPECT_TRUE(mgr->IsSystemSoundQueued());
    EXPECT_EQ(FatalMessageOf([&] { Title()->GetOpening()->Start(); }), "エラー");

    // A second title in the same run queues no system sound, even into an empty slot.
    Engine::ISoundEffect** cursor = mgr->GetSoundSlot(1);
    Engine::ISoundEffect* kept = *cursor;
    *cursor = nullptr;
    CSceneBase* root = m_pApp->Root();
    CSceneBase* first = Title();
    root->DeleteChild(first);
    first->Release();
    // The first title's release ended its demo race; the second gets a new one.
    EXPECT_EQ(mgr->GetComicScriptMgr(), nullptr);
    ASSERT_TRUE(m_pApp->WaitIdle());
    CSceneLoad_Vant::PrepareTitleDemo(mgr);
    CSceneLoad_Vant::PrepareRace(mgr, m_pApp.get());
    CSceneBase* second = CSceneLoad_Vant::CreateNextScene(m_pApp.get(), kSceneTitle);
    root->AddChild(second);
    ASSERT_TRUE(m_pApp->WaitIdle());
    EXPECT_EQ(*cursor, nullptr);
    *cursor = kept;
}

// The debug read-out ends with the head rails of the demo race's three trains.
TEST_F(TitleTest, TheDebugReadOutShowsTheHeadRailsOfTheThreeDemoTrains) {
    StartTitle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([&] { return Title()->GetSubState() == CSceneVant_Title::kSubOpening; }));
    Frames(5);
    cVant_Game* game = Title()->GetSceneView()->m_pGame;
    char rails[64];
    std::snprintf(rails, sizeof rails, "Rail:%d %d %d", game->GetTrain(0)->GetHeadRail(), game->GetTrain(1)->GetHeadRail(),
                  game->GetTrain(2)->GetHeadRail());
    ASSERT_GE(game->GetTrain(0)->GetHeadRail(), 0) << "the demo trains stand on the course";
    Title()->PrintDebugInfo();
    std::string text;
    for (const Engine::DrawCall& call : Engine::Headless::GetPendingCalls(m_pApp->GetRenderer())) {
        if (call.op == Engine::DrawOp::PrintDebugText) text = call.text;
    }
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.rfind("Rail:")), rails);
}

// Minutes of demo after the opening: every frame runs, nothing stops, the pool never fills.
TEST_F(TitleTest, LeftAloneAfterTheOpeningTheTitleRunsOnAndThePoolNeverFills) {
    StartTitle();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntil([&] { return Title()->GetSubState() == CSceneVant_Title::kSubOpening; }));
    Tap(kKeyZ);
    ASSERT_EQ(Title()->GetSubState(), CSceneVant_Title::kSubDemo);
    cGameObjMgr* pool = m_pApp->GetGameManager()->GetGameObjMgr();
    s32 most = 0;
    for (int frame = 0; frame < 6000; ++frame) {
        Frame();
        most = std::max(most, pool->CountUsed());
    }
    EXPECT_LT(most, pool->GetObjectCount());
    EXPECT_EQ(Title()->GetState(), CSceneVant_Title::kStateRunning);
}

}  // namespace

namespace {

// The camera button's cycle, from every mode a view can be in.
TEST(CameraStateNextMode, WalksTheButtonsCycleAndSendsScriptModesHome) {
    const struct {
        s32 mode, nextMode, nextSubMode;
    } kCases[] = {{0, 1, 0}, {1, 2, 1}, {2, 4, 2}, {4, 7, 1}, {5, 7, 1}, {6, 7, 1}, {7, 0, 0}, {3, 0, 0}, {12, 0, 0}};
    for (const auto& c : kCases) {
        cCameraState camera;
        camera.Set(c.mode, 2, 5, Engine::Math::Vector3D{1.0f, 2.0f, 3.0f});
        camera.m_fRoll = 0.5f;
        camera.NextMode();
        EXPECT_EQ(camera.m_nMode, c.nextMode) << c.mode;
        EXPECT_EQ(camera.m_nSubMode, c.nextSubMode) << c.mode;
        EXPECT_EQ(camera.m_fRoll, 0.0f);
        EXPECT_EQ(camera.m_nTargetTrain, 2) << "the followed train stays";
    }
}

}  // namespace
