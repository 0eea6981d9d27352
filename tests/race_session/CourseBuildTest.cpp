// The course build on hand-filled courses of rail models made with the model writer (joints 6
// apart along z, lane l at x = 4 l): a free rail's matrices and points, where a rail attaches to
// its predecessor (the lane's end point, the "LAST" bones by flag, the end joint), predecessors
// later in the list, chains that never lead back, the line points a model has, the trains on
// their starts, and the session's life around the build.
#include <gtest/gtest.h>

#include "Core/cGameObjMgr.h"
#include "Engine/Headless.h"
#include "SessionFixture.h"
#include "Tween.h"
#include "vant/cBoneObjMgr.h"
#include "vant/cVant_Train.h"

namespace {

using Engine::Math::Vector3D;

// One entry per lane: the rail that follows and the lane point on it, then the rail before and its
// lane point. With -1 in all four places a lane has no neighbour at either end.
const std::vector<cRailLink> kTwoLanes = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};

// A lane point is the lane times 100 plus the point, so 7 and 107 name the last segments of lanes
// 0 and 1. This fits only a predecessor of eight joints, whose segments run from 0 to 7.
std::vector<cRailLink> TwoLanesAfter(s16 prev) { return {{-1, -1, prev, 7}, {-1, -1, prev, 107}}; }

class CourseBuildTest : public SessionFixture {
protected:
    // The joint count is taken from the spec, so the course's model entry and the model itself
    // agree.
    CourseModel Rail(RailModelSpec spec = {}) { return {"rail", RailModel(spec), u8(spec.joints), 1, {}}; }
};

TEST_F(CourseBuildTest, AFreeRailStartsAtItsPositionAndTakesItsPointsFromTheBones) {
    RailModelSpec spec;
    spec.lanes = 2;
    MakeCourse({Rail(spec)}, 1);
    cRailData* rail = SetRail(0, 0, 2, kTwoLanes);
    rail->m_vPosition = {5, 1, 7};
    // Lane 1, at x = 4 in the model, therefore comes out at z = 7 - 4 = 3, and the rail runs along
    // +x.
    rail->m_vRotation = {0, 90, 0};  // +z turns to +x, +x to -z
    auto game = NewSession();
    game->BuildRails();

    EXPECT_TRUE(Near(rail->m_mtxStart.GetTranslation(), {5, 1, 7}));
    EXPECT_TRUE(Near(rail->m_mtxFirstJoint.GetTranslation(), {5, 1, 7}));
    EXPECT_TRUE(Near(rail->m_mtxEnd.GetTranslation(), {53, 1, 7}));
    // Eight joints 6 apart give nine points, as the end counts too: point 8 is at x = 5 + 48 = 53,
    // the same place as the end matrix.
    for (s32 p = 0; p <= 8; ++p) {
        EXPECT_TRUE(Near(rail->GetPoint(0, p), {5.0f + 6.0f * f32(p), 1, 7})) << p;
        EXPECT_TRUE(Near(rail->GetPoint(1, p), {5.0f + 6.0f * f32(p), 1, 3})) << p;
    }
    ASSERT_EQ(rail->m_nLinePointCount, 5);
    // Line points lie 5.5 above the lane, so y is 1 + 5.5. The last of the five stands over the
    // end of lane 1.
    EXPECT_TRUE(Near(rail->GetLinkPoint(1, 4), {53, 6.5f, 3}));
    // The length spans only the 7 gaps between the first eight joints, 7 × 6 = 42, although the
    // end matrix is 48 from the start.
    EXPECT_NEAR(rail->GetLength(), FastSqrt(42.0f * 42.0f), 1e-3f) << "J00 to J07";
}

TEST_F(CourseBuildTest, LinePointsAreTheLineBonesInARowFromZero) {
    for (s32 bones : {6, 0}) {
        RailModelSpec spec;
        spec.lineBones = bones;
        MakeCourse({Rail(spec)}, 1);
        SetRail(0, 0, 1, {{-1, -1, -1, -1}});
        auto game = NewSession();
        game->BuildRails();
        EXPECT_EQ(Map()->GetRail(0)->m_nLinePointCount, bones);
        // The session is dropped before the course it was built on, and the map is reset last, so
        // the next pass fills an empty map.
        game.reset();
        m_pManager->FreeCourse();
        Map()->Init();
    }
}

TEST_F(CourseBuildTest, AOneLaneRailGoesOnFromTheEndPointOfItsLane) {
    // The predecessor has three segments: lane 1 ends at "R103" = (4, 0, 18).
    RailModelSpec three;
    // Three joints make segments 0 to 2, so the last segment of lane 1 is 102 and its end is point
    // 103, at z = 3 × 6 = 18.
    three.joints = 3;
    three.lanes = 2;
    MakeCourse({Rail(three), Rail()}, 2);
    SetRail(0, 0, 2, kTwoLanes);
    // The link names segment 102, not the point where it ends; the build has to go on to point 103
    // to find the start.
    cRailData* next = SetRail(1, 1, 1, {{-1, -1, 0, 102}});
    next->m_nPrevRail = 0;
    Map()->GetRail(0)->m_vBend = {0, 0, 3};
    auto game = NewSession();
    game->BuildRails();
    EXPECT_TRUE(Near(next->m_mtxStart.GetTranslation(), {4, 0, 18}));
    // The end matrix takes the lane's x of 4, where the end joint itself would give x = 0.
    EXPECT_TRUE(Near(Map()->GetRail(0)->m_mtxEnd.GetTranslation(), {4, 0, 18})) << "the predecessor ends there too";
    EXPECT_TRUE(Near(next->m_vRotation, {0, 0, 3})) << "its start rotation is the predecessor's plus its bend";
}

TEST_F(CourseBuildTest, FlagsChooseTheBoneARailAttachesTo) {
    struct Case {
        u32 flags;
        // The rows also fix which flag wins when several are set: 0x10 goes before 0x04, and 0x04
        // before 0x08. So 0x04 with 0x08 gives 10, and all three give 30.
        f32 x;  // the bone's offset beside the end joint (48 along z)
    } cases[] = {{0, 0}, {0x08, 20}, {0x04 | 0x08, 10}, {0x10 | 0x04 | 0x08, 30}, {0x10, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        RailModelSpec spec;
        spec.lanes = 2;
        spec.lastBones = true;
        MakeCourse({Rail(spec)}, 2);
        SetRail(0, 0, 2, kTwoLanes);
        cRailData* rail = SetRail(1, 0, 2, TwoLanesAfter(0));
        rail->m_nPrevRail = 0;
        // The flags belong to the rail that attaches, not to the predecessor that owns the bones.
        rail->m_nFlags = c.flags;
        auto game = NewSession();
        game->BuildRails();
        EXPECT_TRUE(Near(rail->m_mtxStart.GetTranslation(), {c.x, 0, 48}));
        // The whole rail shifts with its start, so lane 1 keeps its 4 units beside lane 0.
        EXPECT_TRUE(Near(rail->GetPoint(1, 0), {c.x + 4, 0, 48}));
        game.reset();
        m_pManager->FreeCourse();
        Map()->Init();
    }
}

TEST_F(CourseBuildTest, PredecessorsLaterInTheListArePlacedFirst) {
    // Rail 1 follows rail 3, which follows rail 2, which follows rail 0; rail 3's lane goes on
    // into rail 1. The build reaches rail 1 first and places the chain 0, 2, 3, 1.
    MakeCourse({Rail({.lanes = 2})}, 4);
    SetRail(0, 0, 2, kTwoLanes);
    SetRail(1, 0, 2, TwoLanesAfter(3))->m_nPrevRail = 3;
    SetRail(2, 0, 2, TwoLanesAfter(0))->m_nPrevRail = 0;
    cRailData* third = SetRail(3, 0, 2, {{1, 0, 2, 7}, {1, 100, 2, 107}});
    third->m_nPrevRail = 2;
    // A bend shows in the start rotation of the rails after it, not in the rail's own: rail 2
    // keeps 0, rail 3 gets 0 + 2, and rail 1 inherits the 2 because rail 3 has no bend.
    Map()->GetRail(2)->m_vBend = {0, 0, 2};
    auto game = NewSession();
    game->BuildRails();
    const struct {
        s32 rail;
        f32 z;
        f32 bank;
    } expected[] = {{0, 0, 0}, {2, 48, 0}, {3, 96, 2}, {1, 144, 2}};
    // Listed in chain order, each start is one rail length of 8 × 6 = 48 further along z.
    for (const auto& e : expected) {
        const cRailData* rail = Map()->GetRail(e.rail);
        // The free rail is expected to keep m_bPlaced at 0; the three rails with a predecessor
        // have it set.
        EXPECT_EQ(rail->m_bPlaced, e.rail == 0 ? 0 : 1) << e.rail;
        EXPECT_NEAR(rail->m_mtxStart.GetTranslation().z, e.z, 1e-3f) << e.rail;
        EXPECT_NEAR(rail->m_vRotation.z, e.bank, 1e-5f) << e.rail;
    }
}

TEST_F(CourseBuildTest, APredecessorChainThatNeverLeadsBackStops) {
    struct Case {
        const char* what;
        // Entry i - 1 belongs to rail i. The course has four rails, so 99 is no valid index. In
        // the first case rail 1 leads into the loop of 2 and 3 without being part of it.
        std::vector<s16> prev;  // of rails 1..3 (rail 0 is free)
    } cases[] = {
        {"2 and 3 follow each other", {2, 3, 2}},
        {"a predecessor outside the course", {99, 0, 0}},
        {"a chain into one outside the course", {2, 99, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeCourse({Rail({.lanes = 2})}, 4);
        SetRail(0, 0, 2, kTwoLanes);
        for (s32 i = 1; i <= 3; ++i) {
            const s16 prev = c.prev[std::size_t(i - 1)];
            SetRail(i, 0, 2, TwoLanesAfter(prev))->m_nPrevRail = prev;
        }
        auto game = NewSession();
        // Each kind of broken chain must end in this stop with the same message; following
        // predecessors without a limit would never finish on the loop.
        EXPECT_EQ(FatalOf([&] { game->BuildRails(); }), "レールがつながりません : Vant/Rail000.bin") << "the course file of map 0";
        game.reset();
        m_pManager->FreeCourse();
        Map()->Init();
    }
}

TEST_F(CourseBuildTest, TrainsStandOnTheirStartsAndATrainWithoutOneStops) {
    MakeCourse({Rail({.lanes = 2})}, 1);
    SetRail(0, 0, 2, kTwoLanes)->m_vPosition = {0, 3, 0};
    Map()->CreateStartPositions(2);
    // Lane point 102 is lane 1, point 2: x = 4 and z = 2 × 6 = 12, with y = 3 from the rail's
    // position. The second start, point 4 of lane 0, gives z = 24.
    Map()->SetStartPosition(0, 0, 102, 1, 90.0f);
    Map()->SetStartPosition(1, 0, 4, 1, 110.0f);
    // Three trains for two starts: the third is the one that stops the placing.
    SetTrains(3);
    LoadTrains();
    auto game = NewSession();
    game->BuildRails();
    game->BuildRoute();
    game->CreateTrains();
    ASSERT_EQ(game->GetTrainCount(), 3);
    // Trains are placed in order, so the first two already stand on their starts when the stop
    // comes, and the checks below can read them.
    EXPECT_EQ(FatalOf([&] { game->PlaceTrainsAtStart(); }), "データが異常です : Vant/Rail000.bin");
    EXPECT_TRUE(Near(game->GetTrain(0)->GetPosition(), {4, 3, 12}));
    EXPECT_EQ(game->GetTrain(0)->GetRailPos(), cRailPos(0, 102));
    EXPECT_EQ(game->GetTrain(0)->GetSpeedKmh(), 90.0f);
    EXPECT_TRUE(Near(game->GetTrain(1)->GetPosition(), {0, 3, 24}));
    EXPECT_EQ(game->GetTrain(1)->GetGame(), game.get());
    EXPECT_EQ(FatalOf([&] { game->GetTrain(3); }), "パラメーターが異常です");
}

TEST_F(CourseBuildTest, ASessionBuildsOnTheFirstIdleUpdateAndStartsItsPathCamera) {
    MakeCourse({Rail({.lanes = 2})}, 1);
    SetRail(0, 0, 2, kTwoLanes);
    Map()->CreateStartPositions(1);
    Map()->SetStartPosition(0, 0, 0, 1, 0.0f);
    // Path 0 is created but never set, so the session has to pass over it and choose path 1.
    Map()->CreateCameraPaths(2);
    Map()->GetCameraPath(1)->Set({1, 2, 3}, 1);
    Map()->GetCameraPath(1)->SetPoint(0, {7, 8, 9}, 60.0f, 2);
    SetTrains(1);
    LoadTrains();
    m_pManager->SetDriveKind(0, cVant_Mgr::kDriveCpu);
    cVant_Game game(m_pApp->GetGlobalAccess(), m_pScene3D, 0);
    EXPECT_EQ(game.GetMode(), cVant_Game::kModeNone);
    game.Init(0);
    EXPECT_EQ(game.GetMode(), cVant_Game::kModeBuild);
    EXPECT_EQ(game.GetLightTween().GetValue(), 1.0f);
    EXPECT_EQ(game.GetCameraPathIndex(), 1);
    // The camera tween begins at the path's own position and heads for its first point.
    EXPECT_TRUE(Near(game.GetPathTween().GetVector(), {1, 2, 3}));
    EXPECT_TRUE(Near(game.GetPathTween().GetTargetVector(), {7, 8, 9}));
    // Setting the build mode again builds nothing by itself; the rail pool appears only in an
    // update.
    game.SetMode(cVant_Game::kModeBuild);
    EXPECT_EQ(game.GetRailPool(), nullptr);

    // Nothing is built while the loader is busy; the first update that finds it idle builds.
    ASSERT_TRUE(m_pApp->WaitIdle());
    // The loader was idle just before, so the hold alone keeps the next update from building.
    m_pApp->HoldLoader(true);
    game.Update(1.0f);
    EXPECT_EQ(game.GetMode(), cVant_Game::kModeBuild);
    EXPECT_EQ(game.GetRailPool(), nullptr);
    EXPECT_EQ(game.GetTrainCount(), 0);
    m_pApp->HoldLoader(false);
    game.Update(1.0f);
    EXPECT_EQ(game.GetMode(), cVant_Game::kModeRun);
    ASSERT_NE(game.GetRailPool(), nullptr);
    EXPECT_EQ(game.GetTrainCount(), 1);
    const cTrainState* state = m_pManager->GetTrainState(0);
    EXPECT_EQ(state->m_PowerGauge, m_pManager->GetFormationInfo(0)->m_GaugeFull) << "the train's start values";
    EXPECT_EQ(state->m_BrakePressure, m_pManager->GetFormationInfo(0)->m_PressureFull);
    // The drive kind given to the manager before the session was made is still there after the
    // train's start values are filled in.
    EXPECT_EQ(state->m_DriveKind, cVant_Mgr::kDriveCpu);
    EXPECT_EQ(game.GetRailPool()->GetDrawList()->m_nCount, 128);
    EXPECT_TRUE(Map()->GetRail(0)->m_pPoints != nullptr);
    game.Release();
    // A second release must cope with members that the first has already cleared.
    game.Release();
    EXPECT_EQ(game.GetRailPool(), nullptr);
    EXPECT_EQ(game.GetCalcRail(), nullptr);
}

TEST_F(CourseBuildTest, WithoutARunningPathTheCameraStartsAtTheOrigin) {
    MakeCourse({Rail()}, 1);
    SetRail(0, 0, 1, {{-1, -1, -1, -1}});
    Map()->CreateCameraPaths(1);
    // The path has a position, but its last argument is 0 here and 1 in the test above, so {1, 2,
    // 3} must not reach the tween.
    Map()->GetCameraPath(0)->Set({1, 2, 3}, 0);
    auto game = NewSession();
    EXPECT_TRUE(Near(game->GetPathTween().GetVector(), {0, 0, 0}));
    EXPECT_TRUE(Near(game->GetPathTween().GetTargetVector(), {0, 0, 0}));
}

}  // namespace

namespace {

// Two free rails with wires side by side, 20 apart, built and shown in view 1: rail 0 at x = 0
// searches the sections on display when it has flag 0x4000.
class ShownRailsTest : public CourseBuildTest {
protected:
    ShownRailsTest() {
        MakeCourse({Rail({.lanes = 1}), {"wire", PieceModel(), 0, -1, {}}}, 2);
        for (s32 i = 0; i < 2; ++i) {
            cRailData* rail = SetRail(i, 0, 1, {{-1, -1, -1, -1}});
            rail->m_vPosition = {20.0f * f32(i), 0, 0};
            // Index of the "wire" entry in the course's model list, which gives the rail its line
            // pieces.
            rail->m_nLineModel = 1;
        }
        Map()->GetRail(0)->m_nFlags = kRailPickShown;
        m_pGame = NewSession(1);
        m_pGame->BuildRails();
        m_pGame->BuildRoute();
        // The sections must be on display before anything can be picked or hit; the position lies
        // halfway between the rails. EXPECT is used because ASSERT cannot return from a
        // constructor.
        EXPECT_TRUE(m_pGame->GetRailPool()->StreamRails(2, {10, 0, 20}));
        m_pProbeModel = LoadModel(PieceModel());
    }
    ~ShownRailsTest() override {
        // The probe actor is released before the test's reference to the model it was made from.
        if (m_pProbe) m_pProbe->Release();
        m_pGame.reset();
        m_pProbeModel->Release();
    }
    // A box 0.4 wide and 6 high standing at `at`.
    Engine::ISceneActor* Probe(const Vector3D& at) {
        // There is one probe at a time and the fixture owns it: a pointer from an earlier call is
        // no longer valid after the next.
        if (m_pProbe) m_pProbe->Release();
        m_pProbe = m_pScene3D->GetScene()->CreateActor(m_pProbeModel);
        m_pProbe->ResetTransform();
        m_pProbe->SetTranslation(at);
        m_pProbe->UpdateTransform();
        return m_pProbe;
    }

    std::unique_ptr<cVant_Game> m_pGame;
    Engine::IModelData* m_pProbeModel = nullptr;
    Engine::ISceneActor* m_pProbe = nullptr;
};

TEST_F(ShownRailsTest, PickingNearFindsTheOtherSectionsOnDisplayFirst) {
    // Across rail 1's lane between its points 2 and 3 (z 12 to 18).
    Engine::ISceneActor* probe = Probe({20, -1, 15});
    Engine::cHitRecord hit{};
    s32 rail = -1, lanePoint = -1;
    // The probe reaches from y = -1 to 5 and so crosses the lane at y = 0. The search starts from
    // rail 0 but reports rail 1, and a to b allows a distance of 10.
    EXPECT_TRUE(m_pGame->PickRailNear(0, 0, probe, {20, 0, 15}, {20, 0, 25}, &hit, &rail, &lanePoint));
    EXPECT_EQ(rail, 1);
    EXPECT_EQ(lanePoint, 2);
    rail = lanePoint = -1;
    EXPECT_FALSE(m_pGame->PickRailNear(1, 0, probe, {20, 0, 15}, {20, 0, 25}, &hit, &rail, &lanePoint))
        << "mode 1 looks at the rail itself only";
    // Here b is only 1 from a, while the lane that the probe touches is 20 away.
    EXPECT_FALSE(m_pGame->PickRailNear(0, 0, probe, {0, 0, 15}, {0, 0, 16}, &hit, &rail, &lanePoint))
        << "a hit farther from a than b is does not count";
    Map()->GetRail(0)->m_nFlags = 0;
    // The first call again with rail 0's flag cleared: without it, mode 0 does not reach rail 1
    // either.
    EXPECT_FALSE(m_pGame->PickRailNear(0, 0, probe, {20, 0, 15}, {20, 0, 25}, &hit, &rail, &lanePoint));
}

TEST_F(ShownRailsTest, TheSectionsOnDisplayTestTheirLinesAndJoints) {
    Engine::cHitRecord hit{};
    // The wires: rail 1's line points run 5.5 above its lane.
    EXPECT_TRUE(m_pGame->TestRailSection(Probe({20, 3, 30}), &hit));
    EXPECT_NEAR(hit.m_Point.x, 20.0f, 0.3f);
    EXPECT_FALSE(m_pGame->TestRailSection(Probe({10, 3, 30}), &hit));

    Engine::Collision::CBox box;
    // The box sits about z = 27, inside the segment from 24 to 30. ROOT is bone 0 and J00 bone 1,
    // which makes J04 bone 5.
    box.CreateBox({-1, -1, -1}, {1, 1, 1}, Engine::Math::Matrix::GetTranslation(20, 0, 27));
    s32 rail = -1, joint = -1;
    EXPECT_TRUE(m_pGame->GetRailPool()->HitTestBox(0, -1, -1, box, &rail, &joint));
    EXPECT_EQ(rail, 1);
    EXPECT_EQ(joint, 5) << "the segment from bone 5 (J04, z 24) to J05";
    // The first argument is the rail to leave out; with 0 above, rail 1 could still be found.
    EXPECT_FALSE(m_pGame->GetRailPool()->HitTestBox(1, -1, -1, box, &rail, &joint)) << "rail 1 left out";
}

}  // namespace

namespace {

TEST_F(CourseBuildTest, SnowFlakesAreMadeFromTheManagersSnow) {
    MakeCourse({Rail()}, 1);
    SetRail(0, 0, 1, {{-1, -1, -1, -1}});
    auto game = NewSession();
    game->CreateSnow();
    EXPECT_EQ(game->GetSnowCount(), 0) << "no snow, no flakes";
    Engine::IModelData* flake = LoadModel(PieceModel());
    m_pManager->CreateSnow(5, flake);
    // The session takes count and model from the manager when called, so it has to be called again
    // once the manager has snow.
    game->CreateSnow();
    ASSERT_EQ(game->GetSnowCount(), 5);
    game->PlaceSnow({0, 0, 0});
    Engine::IWorldScene* scene = m_pScene3D->GetScene();
    // Flakes are registered between BeginRegister and EndRegister with a pass selected; the
    // recorded frame read below comes from the Draw that follows.
    scene->BeginRegister(1);
    scene->SelectPass(2, 0, 0.0f);
    game->RegisterSnow();
    scene->EndRegister();
    scene->Draw(0);
    const Engine::SceneFrame* frame = Engine::Headless::GetLastSceneFrame(scene);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->FindPass(0), nullptr);
    EXPECT_EQ(frame->FindPass(0)->items.size(), 5u);
    EXPECT_EQ(frame->FindPass(0)->items[0].model, flake);
    // Taken down from user to owner: the session's flakes, the session, the manager's snow, and
    // last the test's own reference to the model.
    game->ReleaseSnow();
    EXPECT_EQ(game->GetSnowCount(), 0);
    game.reset();
    m_pManager->ReleaseSnow();
    flake->Release();
}

}  // namespace
