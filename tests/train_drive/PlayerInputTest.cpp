// The race frame's drivers: the human players' pads through the drive model (one step per
// frame, power first, brake releases), the replay's masks during playback, the input records
// while recording, and nothing before the race runs.
#include <gtest/gtest.h>

#include <initializer_list>

#include "DriveFixture.h"
#include "vant/cReplay.h"

namespace {

class PlayerInputTest : public DriveFixture {
protected:
    void SetUp() override {
        BuildRace({SixCarFormation(), SixCarFormation(), SixCarFormation()}, 2);
        manager->SetReplay(&replay);
        manager->StartRace();
    }

    // Keys go down (or up) before the frame; then the race frame's drivers run.
    void Frame(s32 player, std::initializer_list<s32> down, std::initializer_list<s32> up = {}) {
        for (s32 key : down) app->SetKey(player, key, true);
        for (s32 key : up) app->SetKey(player, key, false);
        app->StepFrame();
        manager->Update(1.0f);
    }

    cReplay replay;
};

TEST_F(PlayerInputTest, OneStepPerFramePowerFirst) {
    const struct {
        const char* what;
        std::initializer_list<s32> keys;
        s8 notch;
        s8 brakeNotch;
        u32 flags;
    } rows[] = {
        {"power and brake", {kKeyPower[0], kKeyBrake[0]}, 1, 0, 0},
        {"brake and emergency", {kKeyBrake[0], kKeyEmergency[0]}, 0, 4, kTrainFlagBrake},
        {"emergency", {kKeyEmergency[0]}, 0, 5, kTrainFlagBrake | kTrainFlagEmergency},
        {"nothing: coasting", {}, 0, 0, 0},
    };
    for (const auto& row : rows) {
        cTrainState* s = State(0);
        s->m_Speed = 1.0f;
        s->m_Notch = 0;
        s->m_BrakeNotch = 0;
        s->m_Flags = 0;
        Frame(0, row.keys);
        EXPECT_EQ(s->m_Notch, row.notch) << row.what;
        EXPECT_EQ(s->m_BrakeNotch, row.brakeNotch) << row.what;
        EXPECT_EQ(s->m_Flags, row.flags) << row.what;
        for (s32 key : row.keys) app->SetKey(0, key, false);
        app->StepFrame();
    }
    // Coasting took its rolling loss; player 1's train took every frame's coast too.
    EXPECT_EQ(State(0)->m_Speed, 1.0f - 0.00001f);
    EXPECT_LT(State(1)->m_Speed, 1.0f);
    EXPECT_EQ(State(2)->m_Speed, 0.0f);  // the CPU train is the CPU driver's
}

TEST_F(PlayerInputTest, BrakeReleasesWaitForTheOtherBrake) {
    cTrainState* s = State(1);
    s->m_Speed = 1.0f;
    s->m_BrakePressure = 1000.0f;
    Frame(1, {kKeyBrake[1], kKeyEmergency[1]});
    Frame(1, {}, {kKeyBrake[1]});  // service brake let go under the emergency brake
    EXPECT_EQ(s->m_BrakePressure, 1000.0f);
    Frame(1, {kKeyBrake[1]});
    Frame(1, {}, {kKeyEmergency[1]});  // the emergency brake let go under the service brake
    EXPECT_LE(s->m_BrakePressure, 1000.0f - 300.0f);
    EXPECT_GE(s->m_BrakePressure, 1000.0f - 390.0f);
    EXPECT_EQ(s->m_BrakeNotch, 4);  // the service brake of the same frame
    const f32 pressure = s->m_BrakePressure;
    Frame(1, {}, {kKeyBrake[1]});
    EXPECT_LE(s->m_BrakePressure, pressure - 100.0f);
    EXPECT_GE(s->m_BrakePressure, pressure - 130.0f);
    EXPECT_EQ(s->m_BrakeNotch, 0);
    EXPECT_FALSE(s->TestFlag(kTrainFlagBrake));
}

TEST_F(PlayerInputTest, RecordingStoresEachPlayersMasks) {
    manager->SetReplayMode(true);
    manager->StartReplayRecord();
    Frame(0, {kKeyPower[0]});
    Frame(1, {kKeyEmergency[1]});
    EXPECT_EQ(manager->GetInputRecord(0)->m_nPushed, 0u);
    EXPECT_EQ(manager->GetInputRecord(0)->m_nHeld, 0x10u);
    EXPECT_EQ(manager->GetInputRecord(1)->m_nPushed, 0x40u);
    EXPECT_EQ(manager->GetInputRecord(1)->m_nHeld, 0x40u);
    Frame(0, {}, {kKeyPower[0]});
    EXPECT_EQ(manager->GetInputRecord(0)->m_nReleased, 0x10u);
    EXPECT_EQ(manager->GetInputRecord(0)->m_nHeld, 0u);
    EXPECT_EQ(manager->GetInputRecord(2)->m_nHeld, 0u);  // CPU trains record their own
}

TEST_F(PlayerInputTest, PlaybackDrivesByTheRecordingNotThePads) {
    manager->SetReplayMode(false);
    manager->StartReplayPlay();
    State(0)->m_Speed = 1.0f;
    Frame(0, {kKeyPower[0]});
    EXPECT_EQ(State(0)->m_Notch, 0);
    EXPECT_EQ(State(0)->m_Speed, 1.0f - 0.00001f);
}

TEST_F(PlayerInputTest, NoTrainMovesBeforeTheRaceRuns) {
    manager->InitSceneState(true);
    Frame(0, {kKeyPower[0]});
    EXPECT_EQ(State(0)->m_Notch, 0);
    EXPECT_EQ(State(0)->m_Speed, 0.0f);
}

}  // namespace
