// The music player: play blocks, volume fades reaching the stream one value per frame, the
// fade-out that stops the player, and a player whose stream never arrived.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Core/cBgmPlayer.h"
#include "LoaderFakes.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Runs a player against a fake stream that writes each call it receives into a log, so the tests
// compare the exact order of calls. The stream is placed straight into the player's slot after
// Init, standing in for one that was loaded. Fades advance only through Update, one frame at a
// time, and TearDown releases the player.
class BgmPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        player.Init();
        stream = new FakeStream("Vant/BGM/CharSel.ogg", &log);
        *player.GetStreamSlot() = stream;
    }
    void TearDown() override { player.Release(); }

    void Frames(s32 n) {
        for (s32 i = 0; i < n; ++i) player.Update(1.0f);
    }

    // Members are destroyed in reverse order, so the log outlives the player that comes after it.
    CallLog log;
    cBgmPlayer player;
    FakeStream* stream = nullptr;
};

TEST_F(BgmPlayerTest, PlaysTheIntroOnceThenTheLoop) {
    player.Play();
    // SetLoop sends nothing to the stream by itself; its values travel with the next Play.
    player.SetLoop(1, -1, 0.0f, 0.815f);
    player.Play();
    player.PlayWith(1);
    player.PlayAlt(0);
    EXPECT_THAT(log.Lines(), ElementsAre("stream PlayBlocks 2 {1,-1,-1} {-1,-1,-1}",
                                         "stream PlayBlocks 2 {1,0,-1} {-1,0.815,-1}", "stream Play 1",
                                         "stream PlayAlt 0"));
    EXPECT_EQ(player.GetVolume(), 100.0f);
}

TEST_F(BgmPlayerTest, AFadeReachesTheStreamOneValuePerFrameAndThenLeavesItAlone) {
    player.Play();
    Frames(3);  // no fade running: the volume is not touched
    log.Clear();
    // From 100 to 50 in four frames is 12.5 per frame. The last two of the six frames log nothing
    // because the fade is over.
    player.FadeTo(50.0f, 4.0f);
    Frames(6);
    EXPECT_THAT(log.Lines(), ElementsAre("stream SetVolume 87.5", "stream SetVolume 75", "stream SetVolume 62.5",
                                         "stream SetVolume 50"));
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(BgmPlayerTest, AFadeOutEndsWithTheStreamStoppedAndAFadeToKeepsThatGoing) {
    player.Play();
    log.Clear();
    player.FadeOut(2.0f);
    // The first frame gives 50. The second reaches the end and logs Stop instead of a volume of 0,
    // and the third finds nothing to do.
    Frames(3);
    EXPECT_THAT(log.Lines(), ElementsAre("stream SetVolume 50", "stream Stop"));
    EXPECT_EQ(player.GetFlags(), 0);
    EXPECT_FALSE(player.IsPlaying());

    // Play does not restore the volume, which is still 0 from the fade-out. The later fade to 80
    // therefore passes through 40 on its first frame.
    player.Play();
    player.FadeOut(10.0f);
    player.FadeTo(80.0f, 2.0f);  // still a fade-out: it stops at its end
    log.Clear();
    Frames(2);
    EXPECT_THAT(log.Lines(), ElementsAre("stream SetVolume 40", "stream Stop"));
}

TEST_F(BgmPlayerTest, AFadeOutOfNoLengthStopsAtOnce) {
    player.Play();
    log.Clear();
    player.FadeOut(0.0f);
    EXPECT_THAT(log.Lines(), ElementsAre("stream Stop"));
    EXPECT_FALSE(player.IsPlaying());
    Frames(2);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(BgmPlayerTest, AStreamThatStoppedByItselfGetsNoVolumeButTheFadeRunsOn) {
    player.Play();
    // Only the fake's state changes here; the player has to ask the stream to find out that it has
    // stopped.
    stream->playing = false;
    log.Clear();
    player.FadeTo(0.0f, 2.0f);
    Frames(1);
    EXPECT_THAT(log.Lines(), IsEmpty());
    EXPECT_EQ(player.GetVolume(), 50.0f);
}

TEST(BgmPlayerWithoutStreamTest, EveryOperationDoesNothingAndReportsNotPlaying) {
    cBgmPlayer player;
    player.Init();
    player.SetName("Missing.ogg");
    player.Play();
    player.PlayWith(1);
    player.PlayAlt(1);
    player.FadeTo(20.0f, 3.0f);
    player.Update(1.0f);
    player.Stop();
    player.FadeOut(0.0f);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_STREQ(player.GetName(), "Missing.ogg");
    player.Release();
    // A second Release must be harmless, as the first one has already cleared the name and the
    // slot is empty.
    player.Release();
    EXPECT_EQ(player.GetName(), nullptr);
}

}  // namespace
