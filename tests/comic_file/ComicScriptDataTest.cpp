// What the runner does through a script's records: sounds and music that the loader has not
// filled stay silent, channels are checked against the effect, and the guarded operations
// stop with the game's messages.
#include <gtest/gtest.h>

#include <functional>

#include "ComicFakes.h"
#include "support/FatalCatcher.h"

namespace {

// Returns the message of the fatal stop that the action runs into, or an empty string when it runs
// to its end. The ScopedFatalThrow lives for this one call and turns the stop into a FatalError
// that can be caught.
std::string Fails(const std::function<void()>& action) {
    ScopedFatalThrow fatal;
    try {
        action();
    } catch (const FatalError& e) {
        return e.Message();
    }
    return "";
}

class ComicScriptDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pLoaded = LoadScript(AssembleUtf8(
            u8"se \"A.wav\" channels=2\nbgm \"M.ogg\" a=0 b=0\nCutIn id=1\nCutIn id=2\nEnd\n"));
    }
    COMIC_DATA& Data() { return *m_pLoaded->data; }

    std::unique_ptr<LoadedScript> m_pLoaded;
};

TEST_F(ComicScriptDataTest, UnloadedSoundsAndMusicAreSilent) {
    Data().PlaySE(0, 1, 1);
    Data().StopSE(0, 1);
    EXPECT_TRUE(Data().IsSEDone(0, 1));
    Data().PlayBgm(0, 3, 100.0f);
    Data().StopBgm(0, 0.0f);
    Data().UpdateBgm(1.0f);
    EXPECT_FALSE(Data().IsBgmPlaying());
}

TEST_F(ComicScriptDataTest, LoadedSoundsPlayOnTheirChannels) {
    FakeSound sound;
    // Loading a script here only records the requests, so the test fills the slot by hand, as a
    // finished load would.
    Data().GetSoundEffect(0)->m_pSound = &sound;
    Data().PlaySE(0, 1, 1);
    Data().StopSE(0, 0);
    sound.m_nPlaying = 1;
    EXPECT_FALSE(Data().IsSEDone(0, 1));
    ASSERT_EQ(sound.m_Plays.size(), 1u);
    EXPECT_EQ(sound.m_Plays[0], std::make_pair(s32(1), u8(1)));
    EXPECT_EQ(sound.m_Stops, std::vector<s32>{0});
    // The effect was made with two channels: another channel is refused, not handed on.
    EXPECT_EQ(Fails([&] { Data().PlaySE(0, 2, 0); }), "既にパラメーターが異常です");
    // A channel below zero is refused like one above the range, and on the next line so is effect
    // 1, since the script holds only effect 0.
    EXPECT_EQ(Fails([&] { Data().IsSEDone(0, -1); }), "既にパラメーターが異常です");
    EXPECT_EQ(Fails([&] { Data().StopSE(1, 0); }), "既にパラメーターが異常です");
    // The fixture's data outlives the local sound, so the slot must not keep pointing at it.
    Data().GetSoundEffect(0)->m_pSound = nullptr;
}

TEST_F(ComicScriptDataTest, MusicPlaysWithItsValueAndFades) {
    FakeStream stream;
    *Data().GetBgm(0)->GetStreamSlot() = &stream;
    Data().PlayBgm(0, 5, 80.0f);
    // The third argument differs on purpose: 80.0f is expected as a Play call on the stream, 0.0f
    // as PlayAlt.
    Data().PlayBgm(0, 6, 0.0f);
    EXPECT_EQ(stream.m_Calls, (std::vector<std::string>{"Play 5", "PlayAlt 6"}));
    stream.m_nPlaying = 1;
    EXPECT_TRUE(Data().IsBgmPlaying());
    Data().StopBgm(0, 0.0f);
    EXPECT_EQ(stream.m_Calls.back(), "Stop");
    *Data().GetBgm(0)->GetStreamSlot() = nullptr;
}

TEST_F(ComicScriptDataTest, GuardedOperationsStopWithTheirMessages) {
    EXPECT_EQ(Fails([&] { Data().CreateSoundEffects(1); }), "既にデータがあります");
    EXPECT_EQ(Fails([&] { Data().CreateBgms(1); }), "既にデータがあります");
    EXPECT_EQ(Fails([&] { Data().CreateCommands(1); }), "既にデータがあります");
    EXPECT_EQ(Fails([&] { Data().CreateTextures(1); }), "既にデータが存在します");
    EXPECT_EQ(Fails([&] { Data().CreateSprites(1); }), "");  // no sprites were read: the array is made now
    // The same call is refused now, because the line before has made the array.
    EXPECT_EQ(Fails([&] { Data().CreateSprites(1); }), "既にアニメデータがあります");
    EXPECT_EQ(Fails([&] { Data().SetBgmName(0, 1, "X"); }), "既に設定されています");
    EXPECT_EQ(Fails([&] { Data().GetTextureName(0); }), "既にパラメーターが異常です");
    EXPECT_EQ(Fails([&] { Data().GetCommand(5); }), "設定番号が異常です");
    // Command 0 is CutIn id=1 with a single operand, so index 1 is the first one out of range.
    EXPECT_EQ(Fails([&] { Data().GetCommand(0)->GetOperand(1); }), "パラメーターが異常です");

    // With no script loaded the arrays themselves are absent, which has its own messages, apart
    // from those for a bad index.
    COMIC_DATA empty;
    EXPECT_EQ(Fails([&] { empty.GetSoundEffectName(0); }), "ファイル名情報がありません");
    EXPECT_EQ(Fails([&] { empty.SetSprite(0, 0, 0, 0, 0, 0); }), "スプライトデータがありません");
}

TEST_F(ComicScriptDataTest, CollectingOperandsStopsAtTheCapacity) {
    f32 out[2] = {-1.0f, -1.0f};
    s32 count = 0;
    // Code 68 is CutIn, so operand 0 of the two commands gives 1 and 2, which fill the array
    // exactly.
    Data().CollectOperands(68, 0, &count, out, 2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[1], 2.0f);
    // The count is also where writing starts: from 1, the first id takes out[1] and the second
    // finds no room.
    count = 1;
    EXPECT_EQ(Fails([&] { Data().CollectOperands(68, 0, &count, out, 2); }), "オーバーロード");
}

}  // namespace
