// The six-car formation on a sample course of the packs, driven the way the formations will
// drive it: it powers away from its start, brakes to a stop, stays on its lanes with its
// couplers together and sparks and squeals on the curves; too fast it derails with a clash and
// is put back on the rails; view 1's cars copy view 0's bodies without writing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "CarRun.h"
#include "Core/CResourceManager.h"
#include "CourseRun.h"
#include "Platform/Time.h"
#include "SessionFixture.h"
#include "vant/TrainState.h"
#include "vant/Vant_Struct.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"
#include "world/SceneActor.h"

namespace {

using Engine::Math::Vector3D;

constexpr s32 kMap = 3;

f32 OffSegment(const Vector3D& a, const Vector3D& b, const Vector3D& p) {
    const Vector3D ab = b - a, ap = p - a;
    f32 t = ab.LengthSq() > 0 ? (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / ab.LengthSq() : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::sqrt((a + ab * t - p).LengthSq());
}

// Distance of a point from the lane at a rail position: the segments on either side of the
// position's lane point (a backward walk names the point at the segment's far end, across a
// rail's start the first point of the rail it came from).
f32 OffLane(cMapData* map, const cRailPos& pos, const Vector3D& p) {
    const cRailData* rail = map->GetRail(pos.m_nRail);
    const s32 lane = pos.m_nLanePoint / 100, k = pos.m_nLanePoint % 100;
    const s32 last = rail->m_pPoints->m_nPointsPerLane - 1;
    f32 best = 1e9f;
    for (s32 from = std::max(k - 1, 0); from <= std::min(k, last - 1); ++from) {
        best = std::min(best, OffSegment(rail->GetPoint(lane, from), rail->GetPoint(lane, from + 1), p));
    }
    const cRailLink& link = rail->GetLink(lane);
    if (k == 0 && link.m_nPrevRail >= 0) {
        const cRailData* prev = map->GetRail(link.m_nPrevRail);
        const s32 pl = link.m_nPrevPoint / 100, pk = link.m_nPrevPoint % 100;
        best = std::min(best, OffSegment(prev->GetPoint(pl, pk), prev->GetPoint(pl, pk + 1), p));
    }
    return best;
}

class CarSampleRunTest : public ::testing::Test {
protected:
    void SetUp() override {
#if !VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA is off)";
#endif
        ASSERT_TRUE(app.Start(VANT_BIN_DIR));
        mgr = app.GetGameManager();
        run = std::make_unique<cCourseRun>(&app, kMap, TrainsOfMap(kMap), nullptr);
        while (!run->UpdateSession()) Sleep(1);
        game = run->Game();
        map = mgr->GetMapData();
        mgr->SetTrainSoundTap(&sounds);
        LoadTrainModels(mgr, 0, app.GetRenderer(), app.GetFileAccess());
        train = game->GetTrain(0);
        BuildCars(train, mgr, 0, run->Scene3D(), 0, game);
        PlaceCars(train, train->GetPosition(), train->GetRailPos());
        state = mgr->GetTrainState(0);
        state->m_DriveKind = 0;
        state->m_Speed = 0.0f;
    }
    void TearDown() override {
        if (train != nullptr) ReleaseCars(train);
        if (copy) ReleaseCars(copy.get());
        if (mgr != nullptr) mgr->SetTrainSoundTap(nullptr);
        run.reset();
    }
    // One frame: the sections streamed around the head car, the drive step, the cars.
    void Frame(u32 held) {
        run->StreamAndPose(state->GetCarState(0)->m_Track[0].m_Position);
        DriveTrain(mgr, 0, held, 1.0f);
        StepCars(train, 1.0f);
        if (copy) PoseCopies(copy.get());
    }
    // Every bogie of every car on its lane, every coupler within 3 of the next car's.
    void ExpectOnTheRails(s32 frame) {
        for (s32 car = 0; car < train->GetCarCount(); ++car) {
            const cCarState* s = state->GetCarState(car);
            for (s32 b = 0; b < 2; ++b) {
                const cBogieTrack& bogie = s->m_Track[0].m_Bogie[b];
                ASSERT_LT(OffLane(map, bogie.m_FrontRailPos, bogie.m_FrontAxle), 0.05f)
                    << "frame " << frame << " car " << car << " bogie " << b << " at " << bogie.m_FrontRailPos.m_nRail << "/"
                    << bogie.m_FrontRailPos.m_nLanePoint << " (" << bogie.m_FrontAxle.x << ", " << bogie.m_FrontAxle.y
                    << ", " << bogie.m_FrontAxle.z << ") start " << train->GetRailPos().m_nRail << "/"
                    << train->GetRailPos().m_nLanePoint << " (" << train->GetPosition().x << ", " << train->GetPosition().y
                    << ", " << train->GetPosition().z << ")";
            }
            if (car > 0) {
                const Vector3D back = BonePosition(train->GetCar(car - 1)->GetBodyActor(), "B_JOINT");
                const Vector3D front = BonePosition(train->GetCar(car)->GetBodyActor(), "F_JOINT");
                ASSERT_LT(std::sqrt((back - front).LengthSq()), 3.0f) << "frame " << frame << " car " << car;
            }
        }
    }
    bool AnyCar(u32 flags) {
        for (s32 car = 0; car < train->GetCarCount(); ++car) {
            if (state->GetCarState(car)->TestFlag(flags)) return true;
        }
        return false;
    }

    CCoursePackApp app;
    cVant_Mgr* mgr = nullptr;
    std::unique_ptr<cCourseRun> run;
    cVant_Game* game = nullptr;
    cMapData* map = nullptr;
    cVant_Train* train = nullptr;
    std::unique_ptr<cVant_Train> copy;
    cTrainState* state = nullptr;
    cSoundLog sounds;
};

TEST_F(CarSampleRunTest, TheSixCarTrainPowersAwayBrakesAndStaysOnItsLanes) {
    ASSERT_EQ(train->GetCarCount(), 6);
    copy = std::make_unique<cVant_Train>();
    BuildCars(copy.get(), mgr, 0, run->Scene3D(), 1, game);
    bool sparked = false, squealed = false;
    s32 pantographs = 0, arcs = 0;
    for (s32 f = 0; f < 600; ++f) {
        Frame(0x10);
        ExpectOnTheRails(f);
        if (HasFatalFailure()) return;
        sparked = sparked || AnyCar(kCarFlagSparkOneSide | kCarFlagSparkOtherSide | kCarFlagSparkBothSides);
        // The pantographs' arcs flicker against the contact wire once the train runs.
        for (s32 car = 0; car < 6; ++car) {
            Engine::ISceneActor* arc = train->GetCar(car)->m_pArcActor;
            if (arc == nullptr) continue;
            pantographs += f == 0 ? 1 : 0;
            const std::vector<bool>& shown = static_cast<Engine::World::SceneActor*>(arc)->GetMeshVisibility();
            arcs += f >= 300 && (shown[0] != shown[1]) ? 1 : 0;
        }
    }
    EXPECT_GT(pantographs, 0);
    EXPECT_GT(arcs, 0) << "one of the two flashes shown while running";
    EXPECT_GT(state->m_Speed, 1.5f);
    EXPECT_GE(state->m_Notch, 4);
    EXPECT_FALSE(AnyCar(kCarFlagCrash));
    for (const cSoundLog::Call& c : sounds.calls) squealed = squealed || (c.sound == 5 && c.volume > 0.0f);
    EXPECT_TRUE(sparked) << "sparks on the curves";
    EXPECT_TRUE(squealed) << "flange squeal on the curves";

    // View 1's bodies stand where view 0's do.
    for (s32 car = 0; car < 6; ++car) {
        const auto a = train->GetCar(car)->GetBodyActor()->GetWorldMatrix();
        const auto b = copy->GetCar(car)->GetBodyActor()->GetWorldMatrix();
        for (s32 i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-3f) << "car " << car;
    }

    sounds.calls.clear();
    s32 frames = 0;
    while (state->m_Speed > 0.0f && frames < 1000) {
        Frame(0x20);
        ExpectOnTheRails(frames);
        if (HasFatalFailure()) return;
        ++frames;
    }
    EXPECT_EQ(state->m_Speed, 0.0f);
    EXPECT_LT(frames, 1000);
    bool brakeSqueal = false;
    for (const cSoundLog::Call& c : sounds.calls) brakeSqueal = brakeSqueal || (c.sound == 4 && c.volume > 0.0f);
    EXPECT_TRUE(brakeSqueal);
}

TEST_F(CarSampleRunTest, TooFastTheTrainDerailsWithAClashAndIsPutBack) {
    // Far beyond its top notch, held there: the curves throw the cars off.
    s32 frames = 0;
    while (!AnyCar(kCarFlagDerailed) && frames < 3000) {
        state->m_Speed = 6.0f;
        Frame(0);
        ++frames;
    }
    ASSERT_TRUE(AnyCar(kCarFlagDerailed)) << "no derailment in " << frames << " frames";
    s32 clashes = 0;
    for (const cSoundLog::Call& c : sounds.calls) {
        if (!c.play) continue;
        EXPECT_GE(c.sound, 6);
        EXPECT_LE(c.sound, 8);
        EXPECT_EQ(c.volume, 100.0f);
        ++clashes;
    }
    EXPECT_GE(clashes, 1);
    // Slower, the derailed cars are slid back and re-railed.
    frames = 0;
    bool rerailing = false;
    while (AnyCar(kCarFlagDerailed) && frames < 3000) {
        state->m_Speed = std::max(state->m_Speed, 0.8f);
        Frame(0);
        rerailing = rerailing || AnyCar(kCarFlagRerailing);
        ++frames;
    }
    EXPECT_TRUE(rerailing);
    EXPECT_FALSE(AnyCar(kCarFlagDerailed)) << "still derailed after " << frames << " frames";
}

}  // namespace
