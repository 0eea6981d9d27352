// Every CPU train of a sample race leaves the start: on the generated packs, through the road
// program's stand-in top menu, each story map raced by its story's line-up (train 0 the
// player's, who never touches the pad) and each course-mode map (train 0 the CPU's) is run from
// the start of the race.
// A CPU train has no behaviour until a course trigger hands it one, and without one it keeps
// its start speed, so a train standing where no trigger reaches it would never move at all.
// CPU trains drive from the race's first frame, the player only from the signal's green: no
// train may touch another during the count-down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/cAnimeData.h"
#include "Core/cGameObj.h"
#include "RaceRoad.h"
#include "Scene/SceneVant.h"
#include "Scene/SceneVant_Select.h"
#include "vant/CarState.h"
#include "vant/TrainFlags.h"
#include "vant/TrainState.h"
#include "vant/cRaceDisp.h"
#include "vant/cVant_Mgr.h"

namespace {

constexpr unsigned kCpuStartFrameLimit = 4000;
// Race frames from the start of the race: the count-down and enough after it for every train
// that powers from standstill to leave its start point behind.
constexpr s32 kRunFrames = 240;

struct CpuStartCase {
    s32 kind;
    s32 map;
    s32 story;
};

// Story maps 2..8 (story = map - 2); course mode on courses 0..2.
constexpr CpuStartCase kCases[] = {
    {1, 2, 0}, {1, 3, 1}, {1, 4, 2}, {1, 5, 3}, {1, 6, 4}, {1, 7, 5}, {1, 8, 6}, {3, 11, 0}, {3, 12, 0}, {3, 13, 0},
};

// The trains the selection starts a race of this kind with: a story's line-up, or one.
s32 TrainsOf(const CpuStartCase& c) {
    if (c.kind != 1) return 1;
    CSceneVant_Select::FillStoryLineup();
    return g_StoryLineup[c.story].m_nCount;
}

struct Spot {
    cRailPos rail;
    Engine::Math::Vector3D axle;
};

Spot HeadSpot(cVant_Mgr* mgr, s32 train) {
    const cBogieTrack& bogie = mgr->GetTrainState(train)->GetCarState(0)->m_Track[0].m_Bogie[0];
    return {bogie.m_FrontRailPos, bogie.m_FrontAxle};
}

// The frame of the signal's pattern at which it turns green and starts the race; -1 without one.
f32 GreenFrame(cGameObj* signal) {
    constexpr s16 kStartRaceCommand = 30;
    const cAnimeData* data = signal->GetAnimeData();
    const ANIME_POS pos = signal->GetPos();
    if (!data || !pos.IsValid()) return -1.0f;
    for (s32 k = 0; k < data->GetCommandCount(pos); ++k) {
        const ANIME_CMD* command = data->GetCommand(pos, k);
        if (command->m_nOpcode == kStartRaceCommand) return f32(command->m_nFrame);
    }
    return -1.0f;
}

class CpuStartTest : public ::testing::TestWithParam<CpuStartCase> {
protected:
    CpuStartTest() : m_Folder(kCpuStartFrameLimit) {}

    void SetUp() override {
#if !VANT_SAMPLE_DATA_BUILT
        GTEST_SKIP() << "the build makes no sample data (VANT_BUILD_DATA is off)";
#endif
    }

    RaceFolder m_Folder;
};

TEST_P(CpuStartTest, EveryCpuTrainGetsItsBehaviourAndLeavesTheStart) {
    const CpuStartCase& c = GetParam();
    cRoadRace race;
    race.kind = c.kind;
    race.map = c.map;
    race.story = c.story;
    race.trains = TrainsOf(c);
    RaceApp app(race);
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(app.RunUntilStarted(kLoadLimit));
    cVant_Mgr* mgr = app.Manager();
    ASSERT_EQ(mgr->GetTrainCount(), race.trains);
    const s32 players = mgr->GetPlayerCount();
    ASSERT_LT(players, race.trains) << "the race has a CPU train";

    std::vector<Spot> start;
    for (s32 t = 0; t < race.trains; ++t) start.push_back(HeadSpot(mgr, t));

    // Until the signal's race start command no train touches another and the player's train
    // stands (a story whose script starts the race has played its count-down already).
    cGameObj* signal = app.Race()->GetRaceDisp(0)->GetSignalObject();
    ASSERT_NE(signal, nullptr);
    const ANIME_POS countdown = signal->GetPos();
    const f32 green = GreenFrame(signal);
    s32 frames = 0;
    for (; frames < kRunFrames && signal->GetPos() == countdown && signal->GetTime() < green; ++frames) {
        ASSERT_TRUE(app.Frame());
        if (players > 0) {
            ASSERT_EQ(mgr->GetTrainState(0)->m_Speed, 0.0f) << "count-down frame " << frames;
        }
        // The contact pass marks a train another one touched in this frame.
        for (s32 t = 0; t < race.trains; ++t) {
            ASSERT_FALSE(mgr->GetTrainState(t)->TestFlag(kTrainFlagNoTraction))
                << "train " << t << " touched in count-down frame " << frames;
        }
    }
    for (; frames < kRunFrames && !app.HandedOver(); ++frames) ASSERT_TRUE(app.Frame());
    ASSERT_FALSE(app.HandedOver());

    for (s32 t = players; t < race.trains; ++t) {
        SCOPED_TRACE(testing::Message() << "CPU train " << t);
        const cTrainState* state = mgr->GetTrainState(t);
        EXPECT_GT(state->m_Cpu.m_Param[0], 0.0f) << "a trigger handed the train its behaviour";
        EXPECT_NE(state->m_Cpu.m_Mode, 0);
        EXPECT_GT(state->m_Speed, 0.0f) << "the train powered away from its start";
        const Spot now = HeadSpot(mgr, t);
        EXPECT_FALSE(now.rail == start[t].rail && now.axle == start[t].axle) << "the head car left its start point";
    }
}

std::string CaseName(const testing::TestParamInfo<CpuStartCase>& info) {
    return (info.param.kind == 1 ? "Story" : "Course") + std::string("Map") + std::to_string(info.param.map);
}

INSTANTIATE_TEST_SUITE_P(SampleRaces, CpuStartTest, testing::ValuesIn(kCases), CaseName);

}  // namespace
