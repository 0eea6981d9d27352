// A train held at one speed through a sharp bend of a written course, on the sample models: the
// derail probe ahead of the head car finds the lane off to the side, the drift grows by the
// probe's force less the pose's decay each frame, and the car leaves the rails once the drift
// passes the train type's derail angle; slower, or on a gentler bend, or pacing, it stays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CourseFile.h"
#include "CourseRun.h"
#include "Platform/Time.h"
#include "TrainFrame.h"
#include "file/MemoryReader.h"
#include "support/FatalCatcher.h"
#include "vant/TrainState.h"
#include "vant/cVant_Mgr.h"
#include "vant/cVant_Train.h"

namespace {

constexpr s32 kTrackRails = 90;
constexpr s32 kStartRail = 40;
constexpr s32 kBendFirst = 60;
constexpr s32 kBendRails = 4;

// Double track, straight apart from `bend` degrees of yaw on each of the bend's rails.
std::vector<u8> BendCourse(f32 bend) {
    course::Course c;
    c.models = {{"Rail_Double.smf", 8, 1, {{2, 1}}}, {"Pole_Double.smf", 0, -1, {}}, {"Wire.smf", 0, -1, {}}};
    c.music = "Course00.ogg";
    c.carSuffix = "STD";
    c.starts.push_back({kStartRail, 100, 1, 60.0f});  // lane 1
    for (int i = 0; i < kTrackRails; ++i) {
        course::Rail r;
        r.model = 0;
        r.prevRail = std::int16_t(i - 1);
        r.bend = {0, (i >= kBendFirst && i < kBendFirst + kBendRails) ? bend : 0.0f, 0};
        for (int l = 0; l < 2; ++l) {
            r.links.push_back({std::int16_t(i + 1 < kTrackRails ? i + 1 : -1), std::int16_t(i + 1 < kTrackRails ? l * 100 : -1),
                               std::int16_t(i - 1), std::int16_t(i > 0 ? l * 100 + 7 : -1)});
        }
        c.rails.push_back(r);
    }
    return course::Encode(c);
}

struct BendRun {
    s32 derailRail = -1;  // the head car's rail when it left the rails; -1: it stayed on
    f32 peakDrift = 0.0f;
};

class BendDerailTest : public ::testing::Test {
protected:
    // The first formation (derail angle 22) held at `kmh` from its start to past the bend.
    static BendRun Drive(f32 bend, f32 kmh, bool pacing) {
        CCoursePackApp app;
        EXPECT_TRUE(app.Start(VANT_BIN_DIR));
        cVant_Mgr* mgr = app.GetGameManager();
        mgr->SetPlayerCount(1);
        mgr->SetFormation(0, 0);
        mgr->SetDriveKind(0, cVant_Mgr::kDriveHuman);
        const std::vector<u8> bytes = BendCourse(bend);
        auto* reader = new Engine::MemoryReader(std::vector<u8>(bytes.begin() + 16, bytes.end()));
        cCourseRun course(&app, 1, 1, nullptr, reader);
        reader->Release();
        mgr->CreatePlayerInput();
        mgr->CreateCpuRouteMgr();
        mgr->CreateTrainSoundMgr();
        mgr->GetCameraState(0)->Reset();
        while (!course.UpdateSession()) Sleep(1);
        mgr->StartRace();
        cTrainState* train = mgr->GetTrainState(0);
        train->SetCpuFlag(kCpuFlagPacing, pacing);
        cCarState* head = train->GetCarState(0);
        cTrainFrame frame(mgr, course.Game());
        BendRun run;
        const f32 speed = kmh * 1.11f / 60.0f;
        for (s32 f = 0; f < 3000; ++f) {
            frame.Drive(1.0f);
            train->m_Speed = speed;
            frame.StatusAndMove(1.0f);
            const s32 rail = head->m_Track[0].m_Bogie[0].m_FrontRailPos.m_nRail;
            if (head->IsDerailed()) {
                run.derailRail = rail;
                break;
            }
            run.peakDrift = std::max(run.peakDrift, std::fabs(head->m_DriftAngle));
            if (rail >= kBendFirst + kBendRails + 2) break;
            frame.Pose(1.0f);
            frame.Contacts();
            frame.Cameras();
            frame.Sound(1.0f);
        }
        return run;
    }

    ScopedFatalThrow fatal;
};

TEST_F(BendDerailTest, TheDriftPastTheDerailAngleTakesTheCarOffTheRails) {
    const struct {
        f32 bend, kmh;
        bool pacing, derails;
    } kCases[] = {
        {60.0f, 130.0f, false, true},   // the probe's force well above the decay: off on the first rail
        {60.0f, 60.0f, false, false},   // a quarter of the force: below the decay, no drift builds
        {40.0f, 130.0f, false, false},  // the force just above the decay: the drift tops out under 22
        {40.0f, 160.0f, false, true},
        {60.0f, 130.0f, true, false},   // pacing: no derailment by the drift angle
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.bend << " degrees a rail at " << c.kmh << " km/h, pacing " << c.pacing);
        const BendRun run = Drive(c.bend, c.kmh, c.pacing);
        if (c.derails) {
            EXPECT_GE(run.derailRail, kBendFirst);
            EXPECT_LT(run.derailRail, kBendFirst + kBendRails);
        } else {
            EXPECT_EQ(run.derailRail, -1);
        }
        if (c.pacing) {
            EXPECT_GT(run.peakDrift, 22.0f) << "the drift itself went past the limit";
        } else if (!c.derails) {
            EXPECT_LT(run.peakDrift, 22.0f);
        }
    }
}

}  // namespace
