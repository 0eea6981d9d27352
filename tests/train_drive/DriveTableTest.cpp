// The drive model's speeds on the six-car formation, frame by frame, as exact single-precision
// values: powering through the notches, the brakes, coasting, the derailment drag with its
// floor speed, and the CPU driver's catch-up and fall-back commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DriveFixture.h"

namespace {

enum class Step { Power, Brake, Emergency, Coast, AccelerateTo80, DecelerateTo80 };

struct Check {
    s32 frame;  // after this many steps
    s32 notch;
    f32 speed;
};

// One run of the table: a start state, the step to repeat and the results to expect. The defaults
// give a human train at rest with a full gauge on a plain rail, so a row names only what differs.
struct DriveRun {
    const char* what;
    Step step;
    f32 startKmh = 0.0f;
    s8 notch = 0;
    f32 dt = 1.0f;
    f32 gauge = 50.0f;
    u32 flags = 0;         // train flags before the first step
    s32 derailedCars = 0;
    u32 railFlags = 0;     // of the rail under the head car
    s32 driveKind = cVant_Mgr::kDriveHuman;
    // Frames count from 1 and must ascend: Play waits for the next entry's frame, so one out of
    // order would silently block itself and those after it.
    std::vector<Check> checks;
    // Also lengthens the run: the service brake row plays to frame 172 though its last check is at
    // 31. -1 skips the test.
    s32 zeroAt = -1;       // the first frame after which the speed is 0.0
    u32 flagsAfter = 0;    // train flags after the last frame
};

class DriveTableTest : public DriveFixture {
protected:
    void DoStep(Step step, f32 dt) {
        switch (step) {
            case Step::Power: manager->PowerStep(0, dt); break;
            // A floor of 0 lets the brake run the train to a standstill.
            case Step::Brake: manager->BrakeStep(0, dt, 0.0f); break;
            case Step::Emergency: manager->EmergencyBrakeStep(0, dt); break;
            case Step::Coast: manager->CoastStep(0, dt); break;
            case Step::AccelerateTo80: manager->AccelerateTo(0, dt, 80.0f); break;
            case Step::DecelerateTo80: manager->DecelerateTo(0, dt, 80.0f); break;
        }
    }

    // Every run reuses train 0, so its state is rebuilt first. The old arrays are freed because
    // CreateCars refuses a train that still has them, and the row's values go in after Reset,
    // which would wipe speed, notch and flags.
    void Play(const DriveRun& run) {
        SCOPED_TRACE(run.what);
        cTrainState* s = State();
        s->FreeRailPos();
        s->FreeCarStates();
        s->Reset();
        s->CreateCars(6);
        s->GetCarState(0)->m_Track[0].m_Bogie[0].m_FrontRailPos.Set(0, 0);
        s->SetStartValues(run.gauge, 50.0f, run.driveKind);
        s->m_Speed = KmhToInternal(run.startKmh);
        s->m_Notch = run.notch;
        s->m_Flags = run.flags;
        // Reset keeps the derailed count, so without this line a row would inherit the previous
        // one's.
        s->m_DerailedCars = run.derailedCars;
        SetRailFlags(run.railFlags);
        s32 last = 0;
        for (const Check& c : run.checks) last = std::max(last, c.frame);
        last = std::max(last, run.zeroAt);
        std::size_t next = 0;
        for (s32 frame = 1; frame <= last; ++frame) {
            const f32 before = s->m_Speed;
            DoStep(run.step, run.dt);
            if (run.zeroAt > 0 && frame < run.zeroAt) {
                EXPECT_GT(s->m_Speed, 0.0f) << "frame " << frame;
            }
            if (frame == run.zeroAt) {
                // Together with the check above this proves zeroAt is the first stop, even for
                // frame 1, where only the start speed comes before it.
                EXPECT_GT(before, 0.0f);
                EXPECT_EQ(s->m_Speed, 0.0f) << "frame " << frame;
            }
            while (next < run.checks.size() && run.checks[next].frame == frame) {
                EXPECT_EQ(s->m_Notch, run.checks[next].notch) << "frame " << frame;
                EXPECT_EQ(s->m_Speed, run.checks[next].speed) << "frame " << frame;
                ++next;
            }
        }
        EXPECT_EQ(s->m_Flags, run.flagsAfter);
    }
};

TEST_F(DriveTableTest, SpeedsFrameByFrame) {
    BuildOneTrain();
    // The expected speeds rest on this scale of 0.0185 per km/h: the 40 km/h floor is 0.74. If it
    // changes, the test stops here rather than failing row by row.
    ASSERT_EQ(Info()->m_DerailFloorSpeed, 0.74000001f);
    ASSERT_EQ(KmhToInternal(100.0f), 1.85000002f);
    // Gauge 25 of 50 accelerates halfway between 0.015 and 0.03, so 0.0225. The service brake
    // takes 0.005 for 29 frames, then 0.012. Coasting loses 0.00001 a frame, but near 1.85 a float
    // moves in steps of about 1.19e-7, so each loss rounds to 84 steps and 1000 frames end at
    // 1.839986, not 1.84. Five derailed cars drag 0.05 plus 0.02 extra, doubled by the rail to
    // 0.14, against about 0.0269 of acceleration. Catching up from 100 km/h drops straight to 80,
    // or 1.48.
    const DriveRun runs[] = {
        {.what = "power from rest", .step = Step::Power,
         .checks = {{1, 1, 0.0299999993f}, {13, 2, 0.312938869f}, {32, 3, 0.670404792f},
                    {61, 4, 1.11876798f}, {114, 5, 1.68630528f}, {600, 5, 2.40338874f}}},
        {.what = "power from rest, gauge 25", .step = Step::Power, .gauge = 25.0f, .checks = {{1, 1, 0.022499999f}}},
        {.what = "power from rest, dt 0.5", .step = Step::Power, .dt = 0.5f, .checks = {{120, 3, 1.09980524f}}},
        {.what = "power at the top notch, 90 km/h", .step = Step::Power, .startKmh = 90.0f, .notch = 5,
         .checks = {{1, 4, 1.67250001f}}},
        {.what = "power at a middle notch, 20 km/h", .step = Step::Power, .startKmh = 20.0f, .notch = 3,
         .checks = {{1, 3, 0.393999994f}}},
        {.what = "service brake", .step = Step::Brake, .startKmh = 100.0f, .notch = 3,
         .checks = {{1, 0, 1.84500003f}, {29, 0, 1.70500016f}, {30, 0, 1.6930002f}, {31, 0, 1.68100023f}},
         .zeroAt = 172, .flagsAfter = kTrainFlagBrake},
        {.what = "service brake of a CPU train", .step = Step::Brake, .startKmh = 100.0f,
         .driveKind = cVant_Mgr::kDriveCpu, .checks = {{1, 0, 1.85000002f}}, .flagsAfter = kTrainFlagBrake},
        {.what = "emergency brake", .step = Step::Emergency, .startKmh = 100.0f,
         .checks = {{1, 0, 1.83000004f}, {10, 0, 1.65000021f}}, .zeroAt = 93,
         .flagsAfter = kTrainFlagBrake | kTrainFlagEmergency},
        {.what = "coast", .step = Step::Coast, .startKmh = 100.0f, .notch = 2, .checks = {{1000, 0, 1.83998644f}}},
        {.what = "coast, head derailed", .step = Step::Coast, .startKmh = 100.0f, .flags = kTrainFlagHeadDerailed,
         .checks = {{111, 0, 0.74000001f}, {400, 0, 0.74000001f}}, .flagsAfter = kTrainFlagHeadDerailed},
        {.what = "power, five cars derailed on a double-drag rail", .step = Step::Power, .startKmh = 100.0f,
         .notch = 5, .flags = kTrainFlagCarDerailed, .derailedCars = 5, .railFlags = kRailHeavyBrake,
         .checks = {{1, 5, 1.7369231f}}, .flagsAfter = kTrainFlagCarDerailed},
        {.what = "catch up from 50 km/h", .step = Step::AccelerateTo80, .startKmh = 50.0f,
         .checks = {{1, 0, 0.939999998f}}},
        {.what = "catch up from 100 km/h", .step = Step::AccelerateTo80, .startKmh = 100.0f,
         .checks = {{1, 0, 1.48000002f}}},
        {.what = "fall back from 100 km/h", .step = Step::DecelerateTo80, .startKmh = 100.0f,
         .checks = {{1, 0, 1.84500003f}}},
    };
    for (const DriveRun& run : runs) Play(run);
}

}  // namespace
