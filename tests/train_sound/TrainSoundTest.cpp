// The train sounds of a race: how loud a voice is by its distance, which block the running
// sound plays at a speed, the loudest of several reports, the bridge, crossing and listener
// flags, the fade at the end of a race, and the checks on what the callers pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "SoundFixture.h"

namespace {

using Engine::Math::Vector3D;

class TrainSound : public SoundFixture {
protected:
    // The voice's loudness after one positional report from `distance` along x at factor 1.
    f32 ReportedLoudness(f32 distance) {
        cTrainSEVoice voice;
        voice.SetOwner(manager.get());
        voice.Reset(0);
        voice.Update3D(Vector3D(distance, 0.0f, 0.0f), 1.0f, 0.0f, 1, 0);
        return voice.GetVolume();
    }

    std::vector<std::string> Jumps() const {
        std::vector<std::string> jumps;
        std::copy_if(m_Calls.begin(), m_Calls.end(), std::back_inserter(jumps),
                     [](const std::string& c) { return c.find(" Jump ") != std::string::npos; });
        return jumps;
    }
};

TEST_F(TrainSound, AttenuationFallsFromTenToAHundredUnits) {
    BuildRace(1);
    cTrainSEVoice voice;
    const struct {
        f32 distance, attenuation;
    } direct[] = {{0.0f, 1.0f}, {9.99f, 1.0f}, {10.0f, 1.0f}, {55.0f, 0.5f}, {100.0f, 0.0f}, {250.0f, 0.0f}};
    for (const auto& c : direct) {
        EXPECT_EQ(voice.GetAttenuation(c.distance), c.attenuation) << c.distance;
    }
    // A report measures its distance with the fast square root, which reads a little high.
    const struct {
        f32 distance, loudness;
    } reported[] = {{10.0f, 0.997222245f}, {55.0f, 0.492968738f}, {99.0f, 0.0f}, {3.0f, 1.0f}};
    for (const auto& c : reported) {
        EXPECT_EQ(ReportedLoudness(c.distance), c.loudness) << c.distance;
    }
}

TEST_F(TrainSound, RunningBlockFollowsTheSpeedOnStreamZeroThenSeven) {
    BuildRace(1);
    StartSounds();
    const struct {
        f32 kmh;
        s32 block;
    } steps[] = {{0.0f, 0},   {19.99f, 0},  {20.0f, 1},  {25.0f, 2},  {25.0f, 2},
                 {100.0f, 17}, {159.0f, 28}, {160.0f, 29}, {300.0f, 29}, {10.0f, 0}};
    std::vector<std::string> want;
    s32 last = 0;
    for (const auto& s : steps) {
        SetSpeedKmh(0, s.kmh);
        se->Update(1.0f);
        EXPECT_EQ(se->GetRunningBlock(0), s.block) << s.kmh;
        if (s.block != last) {
            want.push_back("t0s0 Jump " + std::to_string(s.block));
            want.push_back("t0s7 Jump " + std::to_string(s.block));
            last = s.block;
        }
    }
    EXPECT_EQ(Jumps(), want);
}

TEST_F(TrainSound, StartHoldsTheSquealsAndHandsEveryStreamItsBlocks) {
    BuildRace(2);
    WriteTables();
    manager->LoadTrainStreams();
    InstallSounds();
    se->Create();
    se->Start();
    for (s32 t = 0; t < 2; ++t) {
        EXPECT_EQ(Effect(4)->m_Channels[t].mode, 1);
        EXPECT_EQ(Effect(5)->m_Channels[t].mode, 1);
        for (s32 k = 0; k < 9; ++k) {
            const cTrainStream* table = manager->GetTrainStreamSlot(t, k);
            EXPECT_EQ(Stream(t, k)->m_nSetBlocks, 1);
            ASSERT_EQ(Stream(t, k)->m_Given.size(), size_t(table->m_nBlockCount));
            EXPECT_EQ(Stream(t, k)->m_fVolume, 0.0f);
            EXPECT_EQ(Stream(t, k)->m_nPlayBlocks, 0);
        }
    }
    for (s32 s = 6; s < 12; ++s) {
        EXPECT_TRUE(Effect(s)->m_Channels.empty()) << s;  // played only when asked
    }
    EXPECT_EQ(se->GetStreamVoice(1, 7)->GetSound(), 7);
    EXPECT_EQ(se->GetStreamVoice(1, 7)->GetTrain(), 1);
    EXPECT_TRUE(se->GetStreamVoice(1, 7)->IsStream());
    EXPECT_EQ(se->GetEffectVoice(1, 9)->GetSound(), 9);
    EXPECT_FALSE(se->GetEffectVoice(1, 9)->IsStream());
}

TEST_F(TrainSound, TheLoudestReportOfAFrameWins) {
    BuildRace(1);
    StartSounds();
    se->SetListener(Vector3D());
    const Vector3D far(60.0f, 0.0f, 0.0f), middle(40.0f, 0.0f, 0.0f), near(5.0f, 0.0f, 0.0f);
    // As a car reports its brake squeal: fade out over 60 unless a louder report follows.
    se->UpdateSE3D(far, 0, 4, 0.0f, 60.0f);
    se->UpdateSE3D(middle, 0, 4, 80.0f, 0.0f);
    se->UpdateSE3D(near, 0, 4, 80.0f, 0.0f);
    se->UpdateSE3D(far, 0, 4, 80.0f, 0.0f);
    cTrainSEVoice* squeal = se->GetEffectVoice(0, 4);
    EXPECT_EQ(squeal->GetSource(), near);
    EXPECT_EQ(squeal->GetVolume(), 80.0f);
    se->Update(1.0f);
    EXPECT_EQ(Effect(4)->m_Channels[0].volume, 80.0f);

    // Next frame the first report takes its place whatever its loudness; a quieter one after it
    // leaves place and loudness.
    se->UpdateSE3D(far, 0, 4, 0.0f, 60.0f);
    se->UpdateSE3D(middle, 0, 4, 0.5f, 0.0f);
    EXPECT_EQ(squeal->GetSource(), far);
    se->Update(1.0f);
    EXPECT_FLOAT_EQ(Effect(4)->m_Channels[0].volume, 80.0f * 59.0f / 60.0f);
}

TEST_F(TrainSound, TheListenerBridgeAndCrossingFlags) {
    BuildRace(1);
    StartSounds();
    se->SetListener(Vector3D());
    PlaceTrain(0, Vector3D(3.0f, 0.0f, 0.0f));  // near: attenuation 1
    State(0)->m_Speed = 0.5f;                    // factor 0.5
    RecordingStream* run = Stream(0, 0);
    RecordingStream* bridge = Stream(0, 7);
    se->Update(1.0f);
    EXPECT_EQ(run->m_fVolume, 0.5f);
    EXPECT_EQ(bridge->m_fVolume, 0.0f);

    // On a bridge the scale 0.5 enters the report and the output: a quarter from the second
    // frame on. The bridge stream's stored scale is still 0 in the first frame: silent.
    se->SetFlag(0, kTrainSEFlagBridge, 1);
    se->Update(1.0f);
    EXPECT_EQ(run->m_fVolume, 0.25f);
    EXPECT_EQ(bridge->m_fVolume, 0.0f);
    se->Update(1.0f);
    EXPECT_EQ(run->m_fVolume, 0.125f);
    EXPECT_EQ(bridge->m_fVolume, 0.5f);

    // Riding the train: speed factor x 80 whatever the distance; on the bridge the running
    // sound is at half, the bridge at full.
    PlaceTrain(0, Vector3D(500.0f, 0.0f, 0.0f));
    se->SetFlag(0, kTrainSEFlagListener, 1);
    se->Update(1.0f);
    EXPECT_EQ(run->m_fVolume, 20.0f);
    EXPECT_EQ(bridge->m_fVolume, 40.0f);
    se->SetFlag(0, kTrainSEFlagBridge, 0);
    se->Update(1.0f);
    EXPECT_EQ(run->m_fVolume, 40.0f);
    EXPECT_EQ(bridge->m_fVolume, 0.0f);
    EXPECT_TRUE(se->TestFlag(0, kTrainSEFlagListener | kTrainSEFlagCrossing));
    EXPECT_FALSE(se->TestFlag(0, kTrainSEFlagBridge | kTrainSEFlagCrossing));
}

TEST_F(TrainSound, TheCrossingBellSoundsAtOnceAndDiesAwayOverTwoSeconds) {
    BuildRace(1);
    StartSounds();
    RecordingStream* bell = Stream(0, 8);
    // Already at the crossing at the first update: the bell's loudness has no fade to retarget
    // yet, so it stays silent until the train has left a crossing once.
    se->SetFlag(0, kTrainSEFlagCrossing, 1);
    se->Update(1.0f);
    se->Update(1.0f);
    EXPECT_EQ(bell->m_fVolume, 0.0f);
    se->SetFlag(0, kTrainSEFlagCrossing, 0);
    se->Update(1.0f);
    se->SetFlag(0, kTrainSEFlagCrossing, 1);
    se->Update(1.0f);
    EXPECT_EQ(bell->m_fVolume, 80.0f);
    se->SetFlag(0, kTrainSEFlagCrossing, 0);
    for (s32 i = 0; i < 60; ++i) se->Update(1.0f);
    EXPECT_NEAR(bell->m_fVolume, 40.0f, 1e-3f);
    for (s32 i = 0; i < 60; ++i) se->Update(1.0f);
    EXPECT_EQ(bell->m_fVolume, 0.0f);
}

TEST_F(TrainSound, TheMusicVolumeScalesEveryVoice) {
    BuildRace(1);
    StartSounds();
    se->SetFlag(0, kTrainSEFlagListener, 1);
    State(0)->m_Speed = 0.5f;
    manager->SetBgmVolume(50.0f, 0.0f);
    se->PlaySE(0, 6, 1.0f, 0.0f);
    se->Update(1.0f);
    EXPECT_EQ(Stream(0, 0)->m_fVolume, 20.0f);
    EXPECT_EQ(Effect(6)->m_Channels[0].volume, 40.0f);
}

TEST_F(TrainSound, FadeOutSilencesEverythingAtTheNextUpdate) {
    BuildRace(2);
    StartSounds();
    se->SetFlag(0, kTrainSEFlagListener, 1);
    State(0)->m_Speed = 0.5f;
    se->Update(1.0f);
    se->FadeOut(15.0f);
    m_Calls.clear();
    se->Update(1.0f);
    EXPECT_TRUE(se->IsStopping());
    for (s32 t = 0; t < 2; ++t) {
        for (s32 s = 4; s < 12; ++s) EXPECT_EQ(Effect(s)->m_Channels[t].stops, 1) << s;
        for (s32 k = 0; k < 9; ++k) EXPECT_EQ(Stream(t, k)->m_nStops, 1) << k;
    }
    // Stopped again at every step until the master has faded; then silent until Start.
    for (s32 i = 1; i < 15; ++i) se->Update(1.0f);
    EXPECT_FALSE(se->IsStopping());
    EXPECT_EQ(Stream(0, 0)->m_nStops, 15);
    EXPECT_EQ(se->GetMaster(), 0.0f);
    se->Update(1.0f);
    EXPECT_EQ(Stream(0, 0)->m_nStops, 15);
    EXPECT_EQ(Stream(0, 0)->m_fVolume, 0.0f);
    se->Start();
    se->SetFlag(0, kTrainSEFlagListener, 1);
    se->Update(1.0f);
    EXPECT_EQ(Stream(0, 0)->m_fVolume, 40.0f);

    // Hiding the race display fades over no time: stopped at the next step, which ends it.
    se->FadeOut(0.0f);
    se->Update(1.0f);
    EXPECT_EQ(Stream(0, 0)->m_nStops, 16);
    EXPECT_FALSE(se->IsStopping());
}

TEST_F(TrainSound, PlayingAnEffectOrAStream) {
    BuildRace(2);
    StartSounds();
    se->SetListener(Vector3D());
    // A clash in the middle distance: attenuation x 100, never above 80.
    se->PlaySE3D(Vector3D(0.0f, 0.0f, 40.0f), 1, 7, 100.0f, 0.0f);
    EXPECT_EQ((std::vector<std::string>{"se7 Stop 1", "se7 Play 1"}), m_Calls);
    EXPECT_EQ(Effect(7)->m_Channels[1].volume, 65.5555573f);  // (1 - 31/90) x 100
    se->PlaySE3D(Vector3D(0.0f, 0.0f, 5.0f), 1, 7, 100.0f, 0.0f);
    EXPECT_EQ(Effect(7)->m_Channels[1].volume, 80.0f);
    se->PlaySE(0, 9, 0.0f, 30.0f);  // fades in to full over 30 frames
    EXPECT_EQ(Effect(9)->m_Channels[0].volume, 0.0f);
    for (s32 i = 0; i < 15; ++i) se->Update(1.0f);
    EXPECT_EQ(Effect(9)->m_Channels[0].volume, 40.0f);

    // The compressor starts from its first block; the refilled pressure jumps it to its
    // stopping block 2.
    m_Calls.clear();
    se->PlayStream3D(Vector3D(0.0f, 0.0f, 5.0f), 1, 1, 100.0f, 50.0f);
    se->SetStreamBlock(1, 1, 2);
    EXPECT_EQ((std::vector<std::string>{"t1s1 Stop", "t1s1 PlayBlocks 3", "t1s1 Jump 2"}), m_Calls);
    EXPECT_EQ(Stream(1, 1)->m_fVolume, 80.0f);  // no fade time: at once
    EXPECT_EQ(Stream(1, 1)->m_Given[2].m_fStart, 1.4f);
    se->StopStream(1, 1);
    EXPECT_EQ(m_Calls.back(), "t1s1 Stop");
}

TEST_F(TrainSound, WhatTheCallersPassIsChecked) {
    BuildRace(2);
    StartSounds();
    const std::string badSound = "ＳＥ番号が異常です。ストリームでは？";
    const std::string badParameter = "パラメーターが異常です";
    const Vector3D p;
    const struct {
        const char* what;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"PlaySE sound 3", [&] { se->PlaySE(0, 3, 0, 0); }, badSound},
        {"PlaySE sound 12", [&] { se->PlaySE(0, 12, 0, 0); }, badSound},
        {"PlaySE3D sound 0", [&] { se->PlaySE3D(p, 0, 0, 0, 0); }, badSound},
        {"UpdateSE3D sound 12", [&] { se->UpdateSE3D(p, 0, 12, 0, 0); }, badSound},
        {"PlaySE train 2", [&] { se->PlaySE(2, 4, 0, 0); }, badParameter},
        {"PlaySE3D train -1", [&] { se->PlaySE3D(p, -1, 4, 0, 0); }, badParameter},
        {"UpdateSE3D train 2", [&] { se->UpdateSE3D(p, 2, 5, 0, 0); }, badParameter},
        {"PlayStream3D stream 9", [&] { se->PlayStream3D(p, 0, 9, 0, 0); }, badParameter},
        {"PlayStream3D train 2", [&] { se->PlayStream3D(p, 2, 1, 0, 0); }, badParameter},
        {"SetStreamBlock stream -1", [&] { se->SetStreamBlock(0, -1, 0); }, badParameter},
        {"SetStreamBlock train 6", [&] { se->SetStreamBlock(6, 1, 0); }, badParameter},
        {"StopStream train 2", [&] { se->StopStream(2, 3); }, badParameter},
        {"SetFlag train 2", [&] { se->SetFlag(2, 1, 1); }, badParameter},
        {"TestFlag train -1", [&] { se->TestFlag(-1, 1); }, badParameter},
        {"block past the table", [&] { se->SetStreamBlock(0, 1, 3); }, "ブロック数をオーバーしています"},
        {"block below 0", [&] { se->SetStreamBlock(0, 0, -1); }, "ブロック数をオーバーしています"},
        {"block on an effect voice", [&] { se->GetEffectVoice(0, 4)->JumpToBlock(0); }, "ストリームファイルではありません"},
        {"Create twice", [&] { se->Create(); }, "既に実体があります"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FatalOf(c.call), c.message) << c.what;
    }
    // A train too fast for a table of fewer than 30 blocks stops the step.
    manager->GetTrainStreamSlot(1, 0)->m_nBlockCount = 20;
    SetSpeedKmh(1, 160.0f);
    EXPECT_EQ(FatalOf([&] { se->Update(1.0f); }), "ブロック数をオーバーしています");
}

TEST_F(TrainSound, BeforeCreateOnlyTheChecksRun) {
    BuildRace(1);
    // The drive model releases brakes before the race start has created the voices.
    se->PlaySE3D(Vector3D(), 0, 9, 100.0f, 0.0f);
    se->UpdateSE3D(Vector3D(), 0, 4, 0.0f, 60.0f);
    se->PlayStream3D(Vector3D(), 0, 1, 100.0f, 0.0f);
    se->SetStreamBlock(0, 1, 2);
    se->StopStream(0, 1);
    se->SetFlag(0, 8, 1);
    se->SetListener(Vector3D(1.0f, 2.0f, 3.0f));
    se->Update(1.0f);
    se->StopAll();
    EXPECT_FALSE(se->TestFlag(0, 8));
    EXPECT_EQ(FatalOf([&] { se->PlaySE(1, 4, 0, 0); }), "パラメーターが異常です");
    EXPECT_EQ(FatalOf([&] { se->PlaySE(0, 2, 0, 0); }), "ＳＥ番号が異常です。ストリームでは？");
    // And after Release the same.
    se->Create();
    se->Release();
    se->Update(1.0f);
    EXPECT_EQ(se->GetTrainCount(), 0);
}

}  // namespace
