// A race recorded from the pads and played back from its file with no input, on the generated
// packs through the road program's stand-in top menu: a crash in the middle slows the race
// down, so its steps stop being whole frames, and the playback must still put every car of
// every train on the same rails at the same point with the same speed in every race frame, and
// end at the same goal frame with the same goal train.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "GlobalAccess.h"
#include "RaceRoad.h"
#include "Scene/SceneVant.h"
#include "vant/CarState.h"
#include "vant/TrainState.h"
#include "vant/cVant_Mgr.h"

namespace {

constexpr unsigned kReplayFrameLimit = 9000;
constexpr s32 kRaceLimit = 6000;
constexpr u32 kSeed = 20260;
// The race frame at which the test derails train 0's head car and starts its crash (the same
// frame in both runs; the replay knows nothing of it).
constexpr s32 kCrashFrame = 420;
constexpr s32 kCrashTrain = 0;

// Where one car stands: the rail and lane point under its front bogie's front axle, and the
// axle's point on the rail.
struct CarSpot {
    cRailPos rail;
    Engine::Math::Vector3D axle;
    bool operator==(const CarSpot& o) const { return rail == o.rail && axle == o.axle; }
};

struct TrainSample {
    std::vector<CarSpot> cars;
    f32 speed = 0.0f;
    f32 speedFactor = 0.0f;
    bool operator==(const TrainSample& o) const {
        return cars == o.cars && speed == o.speed && speedFactor == o.speedFactor;
    }
};

struct RaceTrace {
    std::map<s32, std::vector<TrainSample>> frames;  // by race frame
    std::vector<f32> steps;                          // the game's time scale of each race frame
    s32 endFrame = -1;
    s32 goalTrain = -1;
    bool handedOver = false;
    bool replayFile = false;
};

std::vector<TrainSample> Sample(cVant_Mgr* mgr) {
    std::vector<TrainSample> trains;
    for (s32 t = 0; t < mgr->GetTrainCount(); ++t) {
        cTrainState* state = mgr->GetTrainState(t);
        TrainSample sample;
        sample.speed = state->m_Speed;
        sample.speedFactor = state->m_SpeedFactor;
        for (s32 k = 0; k < state->m_CarCount; ++k) {
            const cBogieTrack& bogie = state->GetCarState(k)->m_Track[0].m_Bogie[0];
            sample.cars.push_back({bogie.m_FrontRailPos, bogie.m_FrontAxle});
        }
        trains.push_back(std::move(sample));
    }
    return trains;
}

// The pads of the recording: power from the signal, a push of the track-change button while the
// start's two tracks run side by side, a touch of the brakes, power again; nothing while
// playing back.
s32 ScriptedKey(s32 raceFrame) {
    if (raceFrame < 60) return 0;
    if (raceFrame < 140) return kKeyPower;
    if (raceFrame < 146) return kKeyTrackRight;
    if (raceFrame < 360) return kKeyPower;
    if (raceFrame < 380) return kKeyBrake;
    if (raceFrame < 1400) return kKeyPower;
    return 0;
}

// A story race of three trains on course 1 (no story scripts: the signal starts it), recorded
// or played back, run until it hands over to the selection after the goal.
RaceTrace RunRace(const char* direction, bool drive) {
    cRoadRace race;
    race.kind = 1;
    race.map = 3;
    race.story = 1;
    race.trains = 3;
    race.replay = direction;
    // The generator is shared by the whole process: both runs start from the same draw.
    cGlobalAccess::GetRandom()->Seed(kSeed);
    RaceApp app(race);
    RaceTrace trace;
    if (!app.Start() || !app.RunUntilRacing(kLoadLimit)) return trace;
    cVant_Mgr* mgr = app.Manager();
    s32 key = 0;
    bool crashed = false;
    for (s32 i = 0; i < kRaceLimit && !app.HandedOver(); ++i) {
        CSceneVant* scene = app.Race();
        const s32 raceFrame = scene ? scene->GetRaceFrames() : -1;
        const s32 want = drive && scene ? ScriptedKey(raceFrame) : 0;
        if (want != key) {
            if (key) app.SetKey(0, key, false);
            if (want) app.SetKey(0, want, true);
            key = want;
        }
        if (scene && !crashed && raceFrame == kCrashFrame) {
            crashed = true;
            cTrainState* state = mgr->GetTrainState(kCrashTrain);
            cCarState* head = state->GetCarState(0);
            head->StartDerailPositive(mgr->GetFormationInfo(kCrashTrain));
            head->SetFlag(kCarFlagCrash, true);
        }
        const f32 step = mgr->GetTimeScale();
        if (!app.Frame()) break;
        scene = app.Race();
        if (scene && mgr->IsRaceStarted() && !trace.frames.count(scene->GetRaceFrames())) {
            trace.frames[scene->GetRaceFrames()] = Sample(mgr);
            trace.steps.push_back(step);
        }
    }
    if (key) app.SetKey(0, key, false);
    trace.handedOver = app.HandedOver();
    trace.endFrame = app.Watch().GetFrames();
    trace.goalTrain = app.Watch().GetGoalTrain();
    trace.replayFile = std::filesystem::exists("Replay_VS_223.dat");
    return trace;
}

class ReplayRoadTest : public ::testing::Test {
protected:
    ReplayRoadTest() : m_Folder(kReplayFrameLimit) {}

    void SetUp() override {
#if !VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA is off)";
#endif
    }

    RaceFolder m_Folder;
};

TEST_F(ReplayRoadTest, APlaybackWithoutInputRepeatsEveryTrainThroughACrashsSlowMotion) {
    const RaceTrace recorded = RunRace("record", true);
    ASSERT_TRUE(recorded.handedOver) << "the recorded race reaches the goal and hands over";
    ASSERT_TRUE(recorded.replayFile) << "the recording is written when the race ends";
    ASSERT_GE(recorded.goalTrain, 0);
    // The crash slowed the race: some steps were not whole frames.
    bool partial = false;
    for (const f32 step : recorded.steps) partial = partial || (step > 0.0f && step != std::floor(step));
    ASSERT_TRUE(partial) << "the crash's slow motion";
    // Every train ran the course, rail after rail.
    ASSERT_FALSE(recorded.frames.empty());
    const std::vector<TrainSample>& last = recorded.frames.rbegin()->second;
    const std::vector<TrainSample>& first = recorded.frames.begin()->second;
    for (std::size_t t = 0; t < last.size(); ++t) {
        EXPECT_GT(last[t].cars[0].rail.m_nRail, first[t].cars[0].rail.m_nRail + 10) << "train " << t;
    }

    const RaceTrace played = RunRace("play", false);
    EXPECT_TRUE(played.handedOver);
    EXPECT_EQ(played.endFrame, recorded.endFrame) << "goal frame";
    EXPECT_EQ(played.goalTrain, recorded.goalTrain) << "goal train";
    s32 mismatches = 0;
    for (const auto& [frame, trains] : recorded.frames) {
        auto it = played.frames.find(frame);
        ASSERT_NE(it, played.frames.end()) << "race frame " << frame;
        ASSERT_EQ(it->second.size(), trains.size());
        for (std::size_t t = 0; t < trains.size(); ++t) {
            if (it->second[t] == trains[t]) continue;
            // The first frames that differ say where the playback went astray.
            if (++mismatches <= 3) {
                ADD_FAILURE() << "race frame " << frame << " train " << t << ": speed " << it->second[t].speed
                              << " played, " << trains[t].speed << " recorded; head rail "
                              << it->second[t].cars[0].rail.m_nRail << "/" << it->second[t].cars[0].rail.m_nLanePoint
                              << " played, " << trains[t].cars[0].rail.m_nRail << "/"
                              << trains[t].cars[0].rail.m_nLanePoint << " recorded";
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "train samples that differ from the recording";
}

}  // namespace
