// The race session's rail geometry on a hand-filled course of three rails: rail 0 and rail 1
// with two lanes, lane 1 ending on rail 1, rail 2 with one banked lane. Points are 16 apart
// (the fast square root is exact there), rail 1 has a segment of zero length. Stepping, points,
// banks, walks, orientation and picking against a probe made with the model writer.
#include <gtest/gtest.h>

#include <functional>

#include "CourseFixture.h"
#include "Core/cVant_Game.h"
#include "ModelBuilder.h"
#include "Tween.h"
#include "world/WorldFactory.h"

namespace {

using Engine::Math::Vector3D;

constexpr s32 kJoints = 3;

struct RailSpec {
    s32 lanes;
    std::vector<cRailLink> links;
    std::vector<std::vector<Vector3D>> points;  // per lane, kJoints + 1
    f32 bankStart = 0.0f, bankBend = 0.0f;
    u32 flags = 0;
};

// Lane points along z from z0, 16 apart, at x and y; `flat` makes point 2 equal point 1.
std::vector<Vector3D> Lane(f32 x, f32 y, f32 z0, bool flat = false) {
    std::vector<Vector3D> p;
    for (s32 j = 0; j <= kJoints; ++j) p.push_back({x, y, z0 + 16.0f * f32(j - (flat && j >= 2 ? 1 : 0))});
    return p;
}

void FillCourse(cMapData& map, const std::vector<RailSpec>& rails) {
    map.m_nVersion = 101;
    map.CreateModels(1);
    map.GetModel(0)->SetJointCount(kJoints);
    map.CreateRails(s16(rails.size()));
    for (std::size_t i = 0; i < rails.size(); ++i) {
        cRailData local;
        local.m_nModel = 0;
        local.m_nLaneCount = s8(rails[i].lanes);
        local.m_vRotation.z = rails[i].bankStart;
        local.m_vBend.z = rails[i].bankBend;
        map.SetRail(s32(i), local);
        map.SetRailFlags(s32(i), rails[i].flags);
        cRailData* rail = map.GetRail(s32(i));
        for (s32 l = 0; l < rails[i].lanes; ++l) rail->SetLink(l, rails[i].links[std::size_t(l)]);
        rail->CreatePoints(kJoints + 1, 0);
        for (s32 l = 0; l < rails[i].lanes; ++l) {
            for (s32 j = 0; j <= kJoints; ++j) rail->SetPoint(j, l, rails[i].points[std::size_t(l)][std::size_t(j)]);
        }
    }
}

std::vector<RailSpec> ThreeRails() {
    return {
        {2, {{1, 0, -1, -1}, {1, 100, -1, -1}}, {Lane(0, 2, 0), Lane(4, 2, 0)}},
        {2, {{2, 0, 0, 2}, {-1, -1, 0, 102}}, {Lane(0, 2, 48, true), Lane(4, 2, 48)}},
        {1, {{-1, -1, 1, 2}}, {Lane(0, 2, 80)}, 10.0f, 30.0f},
    };
}

// A probe: a box x -1..4 (or as given), z 0..4 on "ROOT", bones 1 and 2 at (b1, 0, 0) and (b2, 0, 0).
ModelWriter::ModelBuilder Probe(f32 b1, f32 b2) {
    ModelWriter::ModelBuilder b;
    const s32 root = b.AddBone("ROOT", -1);
    b.AddBone("B1", root, Engine::Math::Matrix::GetTranslation(b1, 0, 0));
    b.AddBone("B2", root, Engine::Math::Matrix::GetTranslation(b2, 0, 0));
    b.AddMesh("BOX", ModelWriter::MakeBox({-1.5f, -1, 0}, {4.5f, 1, 4}), root);
    return b;
}

class RailGeometryTest : public CourseFixture {
protected:
    RailGeometryTest() {
        m_pManager = NewRaceManager(11);
        m_pApp->SetGameManager(m_pManager.get());
        FillCourse(*m_pManager->GetMapData(), ThreeRails());
        game = std::make_unique<cVant_Game>(m_pApp->GetGlobalAccess(), nullptr, 0);
        scene = Engine::World::CreateWorldScene(64, 1);
    }
    ~RailGeometryTest() override {
        for (Engine::ISceneActor* actor : actors) actor->Release();
        for (Engine::IModelData* model : models) model->Release();
        scene->Release();
    }

    Engine::ISceneActor* PlaceProbe(f32 b1, f32 b2, const Vector3D& at) {
        std::string error;
        models.push_back(Engine::World::LoadModelData(Probe(b1, b2).WriteGlb(error), error));
        Engine::ISceneActor* actor = scene->CreateActor(models.back());
        actors.push_back(actor);
        actor->ResetTransform();
        actor->SetTranslation(at);
        actor->UpdateTransform();
        return actor;
    }

    cRailPos Step(cRailPos pos, s32 rails, s32 points) {
        game->StepRailPos(&pos, rails, points);
        return pos;
    }
    std::string FatalOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const FatalError& e) {
            return e.Message();
        }
        return "no fatal";
    }

    std::unique_ptr<cVant_Game> game;
    Engine::IWorldScene* scene;
    std::vector<Engine::IModelData*> models;
    std::vector<Engine::ISceneActor*> actors;
};

TEST_F(RailGeometryTest, StepsCrossRailEndsThroughTheLinksAndStopWhereTheyEnd) {
    const struct {
        const char* what;
        cRailPos from;
        s32 rails, points;
        cRailPos to;
    } cases[] = {
        {"+1 from the last segment lands on the linked point", {0, 2}, 0, 1, {1, 0}},
        {"lane 1 crosses to its linked lane point", {0, 102}, 0, 1, {1, 100}},
        {"+3 from the last segment drops the rest", {0, 2}, 0, 3, {1, 0}},
        {"-1 from point 0 lands on the previous link's point", {1, 0}, 0, -1, {0, 2}},
        {"an ended lane leaves the course", {1, 102}, 0, 1, {-1, -1}},
        {"before the course's first point", {0, 0}, 0, -1, {-1, -1}},
        {"past the course's last point", {2, 2}, 0, 1, {-1, -1}},
        {"within a rail", {1, 100}, 0, 2, {1, 102}},
        {"no steps leave even a bad position alone", {9, 999}, 0, 0, {9, 999}},
        {"a whole rail forward keeps the point index", {0, 1}, 1, 0, {1, 1}},
        {"a whole rail back", {2, 1}, -1, 0, {1, 1}},
        {"a whole rail past an ended lane", {1, 101}, 1, 0, {-1, -1}},
        {"a whole rail past the course's end", {2, 0}, 2, 0, {-1, -1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Step(c.from, c.rails, c.points), c.to) << c.what;
    }
}

TEST_F(RailGeometryTest, PointsBanksAndBadPositions) {
    EXPECT_EQ(game->GetRailPoint({0, 1}, 0, 0), Vector3D(0, 2, 16));
    EXPECT_EQ(game->GetRailPoint({0, 2}, 0, 1), Vector3D(0, 2, 48));
    // Stepping off an ended lane answers that lane's last point on the position's own rail.
    EXPECT_EQ(game->GetRailPoint({1, 102}, 0, 1), Vector3D(4, 2, 96));
    EXPECT_EQ(game->GetRailPoint({2, 2}, 0, 1), Vector3D(0, 2, 128));
    // Bank: 10 at the start of rail 2, 30 more over its 3 segments.
    EXPECT_FLOAT_EQ(game->GetRailBank(2, 0, 0.0f), 10.0f);
    EXPECT_FLOAT_EQ(game->GetRailBank(2, 1, 0.5f), 25.0f);
    EXPECT_FLOAT_EQ(game->GetRailBank(2, 2, 1.0f), 40.0f);

    const struct {
        const char* what;
        std::function<void()> call;
        const char* message;
    } fatals[] = {
        {"lane point 600", [&] { Step({0, 600}, 0, 1); }, "車線数が異常です"},
        // 599 is lane 5, point 99: past the rail's end, through a lane rail 0 lacks.
        {"lane point 599", [&] { Step({0, 599}, 0, 1); }, "指定レール位置が異常です"},
        {"a rail outside the course", [&] { Step({3, 0}, 0, 1); }, "指定レール位置が異常です"},
        {"a point outside the course", [&] { game->GetRailPoint({5, 0}, 0, 0); }, "指定レール位置が異常です"},
        {"a negative rail to move", [&] {
             cRailPos pos;
             Vector3D point;
             f32 bank;
             game->MoveRailPos({}, -1, 0, 1.0f, &pos, &point, &bank);
         },
         "パラメーターが異常です"},
        {"a lane beyond the rail's lanes", [&] {
             cRailPos pos;
             Vector3D point;
             f32 bank;
             game->MoveRailPosForward({}, 2, 100, 1.0f, &pos, &point, &bank);
         },
         ""},
    };
    for (const auto& f : fatals) {
        EXPECT_EQ(FatalOf(f.call), f.message) << f.what;
    }
}

struct Walk {
    const char* what;
    Vector3D from;
    cRailPos pos;
    f32 distance;
    cRailPos outPos;
    Vector3D outPoint;
    f32 outBank;
};

TEST_F(RailGeometryTest, WalksMoveAlongTheLanesAndAnswerAtBothEndsOfTheCourse) {
    const Walk walks[] = {
        {"distance 0 answers the start", {0, 2, 16}, {0, 1}, 0.0f, {0, 1}, {0, 2, 16}, 0.0f},
        {"within the lane", {0, 2, 0}, {0, 0}, 24.0f, {0, 1}, {0, 2, 24}, 0.0f},
        {"across a rail end", {0, 2, 40}, {0, 2}, 16.0f, {1, 0}, {0, 2, 56}, 0.0f},
        {"over a segment of zero length", {0, 2, 64}, {1, 1}, 8.0f, {1, 2}, {0, 2, 72}, 0.0f},
        {"onto the banked rail", {0, 2, 80}, {1, 2}, 8.0f, {2, 0}, {0, 2, 88}, 15.0f},
        {"off the course's end: the end of the starting lane", {0, 2, 120}, {2, 2}, 50.0f, {2, 2}, {0, 2, 128}, 40.0f},
        {"standing on the last point of an ended lane", {4, 2, 96}, {1, 102}, 5.0f, {1, 102}, {4, 2, 96}, 0.0f},
        {"back within a segment: the segment's end names it", {0, 2, 16}, {0, 1}, -4.0f, {0, 1}, {0, 2, 12}, 0.0f},
        {"back across a rail end", {0, 2, 64}, {1, 1}, -24.0f, {1, 0}, {0, 2, 40}, 0.0f},
        // The course's first point answers the origin, wherever the rails lie.
        {"back to the course's first point", {0, 2, 16}, {0, 1}, -20.0f, {0, 0}, {0, 0, 0}, 0.0f},
        {"back off a lane that starts elsewhere: the start of the starting lane", {4, 2, 16}, {0, 101}, -20.0f,
         {0, 101}, {4, 2, 0}, 0.0f},
        {"back on the banked rail", {0, 2, 112}, {2, 2}, -8.0f, {2, 2}, {0, 2, 104}, 35.0f},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.what);
        cRailPos pos(7, 7);
        Vector3D point(9, 9, 9);
        f32 bank = -1.0f;
        EXPECT_TRUE(game->MoveRailPos(w.from, w.pos.m_nRail, w.pos.m_nLanePoint, w.distance, &pos, &point, &bank));
        EXPECT_EQ(pos, w.outPos);
        EXPECT_NEAR(point.x, w.outPoint.x, 1e-4f);
        EXPECT_NEAR(point.y, w.outPoint.y, 1e-4f);
        EXPECT_NEAR(point.z, w.outPoint.z, 1e-4f);
        EXPECT_FLOAT_EQ(bank, w.outBank);
    }
}

TEST_F(RailGeometryTest, AWalkRoundALoopOfZeroLengthStopsAfterTenThousandPasses) {
    cMapData& map = *m_pManager->GetMapData();
    map.Release();
    map.Init();
    FillCourse(map, {{1, {{0, 0, 0, 2}}, {std::vector<Vector3D>(kJoints + 1)}}});
    cRailPos pos;
    Vector3D point;
    f32 bank;
    EXPECT_EQ(FatalOf([&] { game->MoveRailPos({}, 0, 0, 1.0f, &pos, &point, &bank); }), "位置が取得できませんでした");
}

TEST_F(RailGeometryTest, OrientationBetweenTwoPoints) {
    Vector3D middle, angles(7, 7, 7);
    f32 bank = -1.0f;
    game->GetRailOrientation({1, 2, 3}, {1, 2, 3}, &middle, &angles, nullptr, &bank);
    EXPECT_EQ(middle, Vector3D(1, 2, 3));
    EXPECT_EQ(angles, Vector3D(7, 7, 7));  // nothing else written

    const f32 banks[2] = {10.0f, 20.0f};
    game->GetRailOrientation({0, 0, 0}, {2, 0, 0}, &middle, &angles, banks, &bank);
    EXPECT_EQ(middle, Vector3D(1, 0, 0));
    EXPECT_EQ(angles.y, 1.5707963705062866f);  // heading +x: a quarter turn, the float π/2
    EXPECT_EQ(angles.x, 0.0f);                 // level: no pitch computed
    EXPECT_FLOAT_EQ(bank, 15.0f);              // the mean of the two banks
    EXPECT_FLOAT_EQ(angles.z, f32(15.0 / 360.0 * 6.2831854820251465));

    game->GetRailOrientation({0, 4, 0}, {0, 0, 0}, &middle, &angles, nullptr, nullptr);
    EXPECT_EQ(angles.y, 0.0f);                 // straight down: no heading
    EXPECT_EQ(angles.x, 1.5707963705062866f);  // atan2(0, 4) = 0
}

TEST_F(RailGeometryTest, PickRailGivesTheSidewaysOffsetEasedByTheBank) {
    const struct {
        const char* what;
        f32 b1, b2;
        Vector3D at;
        u32 flags;
        f32 k;
        f32 result;
        s32 lanePoint;
    } cases[] = {
        // Rail 0 has no bank: the plain difference of distances, 4 - 1.
        {"flat", -1.0f, 4.0f, {0, 2, 20}, 0, 1.0f, 3.0f, 1},
        {"flat, tripled by 0x100", -1.0f, 4.0f, {0, 2, 20}, 0x100, 1.0f, 9.0f, 1},
        {"flat, lane 1", -1.0f, 4.0f, {4, 2, 36}, 0, 1.0f, 3.0f, 102},
        // Rail 2 at point 1: bank 20, a tenth of it 2.0, takes off 2 × k × 0.5.
        {"banked", -1.0f, 4.0f, {0, 2, 100}, 0, 1.0f, 2.0f, 1},
        {"banked, never across 0", -1.0f, 4.0f, {0, 2, 100}, 0, 10.0f, 0.0f, 1},
        {"banked, the other side", 4.0f, -1.0f, {0, 2, 100}, 0, 1.0f, -2.0f, 1},
        {"banked, the other side never across 0", 4.0f, -1.0f, {0, 2, 100}, 0, 10.0f, 0.0f, 1},
        // Within ±0.1 the offset is scaled by k × 0.1.
        {"banked, small", -1.0f, 1.0f, {-0.03125f, 2, 100}, 0, 2.0f,
         (FastSqrt(0.96875f * 0.96875f) - FastSqrt(1.03125f * 1.03125f)) * 2.0f * 0.1f, 1},
    };
    const f32 small = FastSqrt(0.96875f * 0.96875f) - FastSqrt(1.03125f * 1.03125f);
    ASSERT_LE(std::abs(small), 0.1f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const s32 rail = c.at.z < 80.0f ? 0 : 2;
        m_pManager->GetMapData()->SetRailFlags(rail, c.flags);
        Engine::ISceneActor* probe = PlaceProbe(c.b1, c.b2, c.at);
        Engine::cHitRecord hit{};
        s32 outRail = -5, outLanePoint = -5;
        EXPECT_FLOAT_EQ(game->PickRail(c.k, rail, probe, &hit, &outRail, &outLanePoint), c.result);
        EXPECT_EQ(outRail, rail);
        EXPECT_EQ(outLanePoint, c.lanePoint);
        EXPECT_EQ(hit.m_Point.y, 0.0f);  // written back level
    }
    Engine::cHitRecord hit{};
    s32 outRail = -5, outLanePoint = -5;
    EXPECT_EQ(game->PickRail(1.0f, 0, PlaceProbe(-1.0f, 4.0f, {40, 2, 20}), &hit, &outRail, &outLanePoint), 0.0f);
    EXPECT_EQ(outRail, -5);  // no hit: untouched
    EXPECT_EQ(outLanePoint, -5);
}

TEST_F(RailGeometryTest, PickRailNearCountsHitsWithinReachAndSkipsRailsWithFlag1) {
    // The box spans both lanes; a stands on lane 1.
    Engine::ISceneActor* probe = PlaceProbe(-1.0f, 4.0f, {1, 2, 20});
    Engine::cHitRecord hit{};
    s32 outRail = -5, outLanePoint = -5;
    // Lane 0's segment first meets the box at (0, 0, 20): 4 from a = (4, 0, 20).
    EXPECT_TRUE(game->PickRailNear(1, 0, probe, {4, 2, 20}, {4, 2, 24}, &hit, &outRail, &outLanePoint));
    EXPECT_EQ(outRail, 0);
    EXPECT_EQ(outLanePoint, 1);
    EXPECT_EQ(hit.m_Point, Vector3D(0, 2, 20));

    // A reach of 2: lane 0's hit is too far and does not end the search; lane 1's counts.
    outLanePoint = -5;
    EXPECT_TRUE(game->PickRailNear(0, 0, probe, {4, 2, 20}, {4, 2, 22}, &hit, &outRail, &outLanePoint));
    EXPECT_EQ(outLanePoint, 101);
    EXPECT_EQ(hit.m_Point, Vector3D(4, 2, 20));

    // A reach of 1 from further away: nothing counts; the record keeps the last hit tested.
    outLanePoint = -5;
    EXPECT_FALSE(game->PickRailNear(1, 0, probe, {9, 2, 20}, {9, 2, 21}, &hit, &outRail, &outLanePoint));
    EXPECT_EQ(outLanePoint, -5);
    EXPECT_EQ(hit.m_Point, Vector3D(4, 2, 20));

    m_pManager->GetMapData()->SetRailFlags(0, 0x1);
    EXPECT_FALSE(game->PickRailNear(1, 0, probe, {4, 2, 20}, {4, 2, 120}, &hit, &outRail, &outLanePoint));
}

}  // namespace
