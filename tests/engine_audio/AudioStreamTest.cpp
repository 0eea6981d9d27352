// Streams: block lists with loop counts, start and end positions, endless loops, jumps,
// the list handed over by SetBlocks, the second play operation, volume.
#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "audio/AudioStream.h"

namespace {

using namespace AudioTest;
using Engine::Audio::AudioStream;
using Engine::Audio::FadeTail;

// Half a second comes out as 22050 mixed frames in the resampling test below, so the mixer runs at
// this rate too. One mixed frame is then one source frame, and positions can be compared exactly.
constexpr s32 kStreamRate = 44100;
constexpr s32 kLength = 2 * kStreamRate;  // the test sound lasts two seconds

struct Stretch {
    s64 from, to;  // source frames [from, to)
};

// Lists the source frames one by one, so a repeated stretch appears once per pass, in the same
// form as the positions that Play returns.
std::vector<s64> Expand(const std::vector<Stretch>& stretches) {
    std::vector<s64> out;
    for (const Stretch& s : stretches) {
        for (s64 f = s.from; f < s.to; ++f) {
            out.push_back(f);
        }
    }
    return out;
}

class AudioStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Made with new and given up through Release in TearDown, so a test must not release
        // m_pStream itself.
        m_pStream = new AudioStream(m_pMixer, OpenWave(MakeWave(2, kStreamRate, PositionCoded(kLength))));
    }
    void TearDown() override { m_pStream->Release(); }
    // Advances the mixer, so each call goes on where the last one ended. The positions are right
    // only at full volume, since scaled samples decode to other frames.
    std::vector<s64> Play(s32 frames) { return Positions(MixFrames(*m_pMixer, frames)); }

    std::shared_ptr<Mixer> m_pMixer = std::make_shared<Mixer>();
    AudioStream* m_pStream = nullptr;
};

TEST_F(AudioStreamTest, FiniteListsPlayTheirStretchesInOrderThenStop) {
    // Blocks are {count, start, end} in seconds. At 44100 Hz a start of 1.9 is frame 83790, a
    // negative end means the end of the sound, and an end of 5.0 is cut to frame 88200. An endless
    // block with nothing to play must be passed over, or the list would never reach the block
    // after it.
    const struct {
        const char* name;
        std::vector<cStreamBlock> blocks;
        std::vector<Stretch> expected;
    } table[] = {
        {"whole once", {{1, 0.0f, -1.0f}}, {{0, kLength}}},
        {"twice between 0.5 s and 1 s", {{2, 0.5f, 1.0f}}, {{22050, 44100}, {22050, 44100}}},
        {"two blocks", {{1, 1.5f, -1.0f}, {3, 0.25f, 0.5f}},
         {{66150, kLength}, {11025, 22050}, {11025, 22050}, {11025, 22050}}},
        {"negative start is the beginning", {{1, -1.0f, 0.1f}}, {{0, 4410}}},
        {"a count of 0 plays once", {{0, 0.0f, 0.1f}}, {{0, 4410}}},
        {"an end past the sound stops at its end", {{2, 1.9f, 5.0f}}, {{83790, kLength}, {83790, kLength}}},
        {"empty stretches are skipped, even endless ones",
         {{-1, 1.0f, 0.5f}, {-1, 5.0f, -1.0f}, {1, 0.0f, 0.1f}}, {{0, 4410}}},
    };
    // The rows share one stream, and each must run to its end before the next PlayBlocks replaces
    // the list.
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        m_pStream->PlayBlocks(row.blocks.data(), s32(row.blocks.size()));
        EXPECT_NE(m_pStream->IsPlaying(), 0);
        const std::vector<s64> expected = Expand(row.expected);
        // Mixes all frames but the last, so that the checks below pin the stop to one exact frame.
        const std::vector<s64> played = Play(s32(expected.size()) - 1);
        ASSERT_TRUE(std::equal(played.begin(), played.end(), expected.begin()));
        EXPECT_NE(m_pStream->IsPlaying(), 0) << "one frame before the end";
        EXPECT_EQ(Play(1)[0], expected.back());
        // The state changes with the mix that delivers the last frame, with no further mix needed.
        // A list that runs out also leaves no fade behind it, unlike Stop.
        EXPECT_EQ(m_pStream->IsPlaying(), 0);
        EXPECT_TRUE(IsSilent(MixFrames(*m_pMixer, 100)));
    }
}

TEST_F(AudioStreamTest, EndlessBlockRepeatsAfterTheFiniteOnes) {
    // The music player's list: the opening once, then the loop from 0.5 s forever.
    const cStreamBlock blocks[] = {{1, 0.0f, -1.0f}, {-1, 0.5f, 1.0f}};
    m_pStream->PlayBlocks(blocks, 2);
    const std::vector<s64> expected =
        Expand({{0, kLength}, {22050, 44100}, {22050, 44100}, {22050, 44100}, {22050, 44100}});
    // 88200 frames of opening and four passes of 22050 each, so the stream is checked across three
    // seams of the loop and ends exactly on a fourth.
    EXPECT_EQ(Play(s32(expected.size())), expected);
    EXPECT_NE(m_pStream->IsPlaying(), 0);
}

TEST_F(AudioStreamTest, DefaultMusicBlocksPlayTheWholeSoundThenLoopIt) {
    const cStreamBlock blocks[] = {{1, -1.0f, -1.0f}, {-1, -1.0f, -1.0f}};
    m_pStream->PlayBlocks(blocks, 2);
    // The extra 5 frames show that the endless block starts again at frame 0 after its second
    // pass.
    EXPECT_EQ(Play(3 * kLength + 5), Expand({{0, kLength}, {0, kLength}, {0, kLength}, {0, 5}}));
    EXPECT_NE(m_pStream->IsPlaying(), 0);
}

TEST_F(AudioStreamTest, JumpToBlockMovesToThatBlocksStartWithItsFullCount) {
    const cStreamBlock blocks[] = {{-1, 0.0f, 0.1f}, {2, 1.0f, 1.1f}, {1, 1.5f, 1.6f}};
    m_pStream->PlayBlocks(blocks, 3);
    EXPECT_EQ(Play(1000), Expand({{0, 1000}}));
    m_pStream->JumpToBlock(1);
    // A pass of block 1 is 4410 frames, so this stops 100 frames into the second and last one. If
    // the jump below kept the old count, block 2 would follow after a single pass.
    EXPECT_EQ(Play(4410 + 100), Expand({{44100, 48510}, {44100, 44200}}));
    m_pStream->JumpToBlock(1);  // the loop count starts again
    // Two full passes take 8820 frames, and the other 10 come from block 2, which starts at 1.5 s,
    // frame 66150.
    EXPECT_EQ(Play(2 * 4410 + 10), Expand({{44100, 48510}, {44100, 48510}, {66150, 66160}}));
    // An index below 0, equal to the block count or above it is ignored: the next frames go on
    // from 66160 without a gap.
    for (s32 outside : {-1, 3, 100}) {
        m_pStream->JumpToBlock(outside);
    }
    EXPECT_EQ(Play(10), Expand({{66160, 66170}}));
    m_pStream->Stop();
    m_pStream->JumpToBlock(0);
    EXPECT_EQ(m_pStream->IsPlaying(), 0) << "a jump does not start a stopped stream";
    MixFrames(*m_pMixer, FadeTail::kFrames);  // the stopped stream fades out
    EXPECT_TRUE(IsSilent(MixFrames(*m_pMixer, 10)));
}

TEST_F(AudioStreamTest, SetBlocksStartsTheCopiedList) {
    cStreamBlock blocks[] = {{-1, 1.0f, 1.1f}, {-1, 0.0f, -1.0f}};
    m_pStream->SetVolume(100);  // a list handed over is heard at the volume the game sets
    m_pStream->SetBlocks(blocks, 2);
    blocks[0] = {1, 0.0f, 0.0f};  // the caller's array may change or go away
    EXPECT_NE(m_pStream->IsPlaying(), 0);
    // Ten frames into the second pass, the positions still come from 1.0 s. The overwritten first
    // entry would have given an empty stretch at 0.
    EXPECT_EQ(Play(4410 + 10), Expand({{44100, 48510}, {44100, 44110}}));
    m_pStream->JumpToBlock(1);
    EXPECT_EQ(Play(5), Expand({{0, 5}}));
}

TEST_F(AudioStreamTest, PlayAndPlayAltRestartTheListOrLoopTheWholeSound) {
    m_pStream->Play(1);
    EXPECT_EQ(Play(kLength + 10), Expand({{0, kLength}, {0, 10}})) << "no list yet: endless whole sound";
    // Called while the endless sound is still playing, so it must restart from frame 0 and not
    // carry on from frame 10.
    m_pStream->PlayAlt(0);
    EXPECT_EQ(Play(10), Expand({{0, 10}}));

    const cStreamBlock blocks[] = {{1, 1.0f, 1.01f}};
    m_pStream->PlayBlocks(blocks, 1);
    // The block from 1.0 s to 1.01 s is 441 frames long. Playing it out first means the restarts
    // below begin from a stopped stream.
    Play(441);
    EXPECT_EQ(m_pStream->IsPlaying(), 0);
    for (int alt = 0; alt < 2; ++alt) {
        alt ? m_pStream->PlayAlt(5) : m_pStream->Play(5);
        EXPECT_NE(m_pStream->IsPlaying(), 0);
        EXPECT_EQ(Play(441), Expand({{44100, 44541}})) << "restarts the list given last";
        EXPECT_EQ(m_pStream->IsPlaying(), 0);
    }
}

TEST_F(AudioStreamTest, EmptyListPlaysNothing) {
    m_pStream->PlayBlocks(nullptr, 0);
    EXPECT_EQ(m_pStream->IsPlaying(), 0);
    const cStreamBlock block{1, 0.0f, -1.0f};
    // The pointer is valid here, so it is the negative count that makes the list empty.
    m_pStream->SetBlocks(&block, -3);
    EXPECT_EQ(m_pStream->IsPlaying(), 0);
    // An empty list still counts as a list given: Play does not fall back to looping the whole
    // sound, as it does on a stream that never got one.
    m_pStream->Play(0);
    EXPECT_EQ(m_pStream->IsPlaying(), 0);
    m_pStream->JumpToBlock(0);
    EXPECT_TRUE(IsSilent(MixFrames(*m_pMixer, 100)));
}

TEST_F(AudioStreamTest, StopAndVolume) {
    m_pStream->Play(0);
    m_pStream->SetVolume(50);
    Play(2 * 16384 + 2000);  // the next frame reads 2000 left, 2 right
    const std::vector<s16> half = MixFrames(*m_pMixer, 1);
    // Volume 50 halves each channel: 2000 becomes 1000 and 2 becomes 1.
    EXPECT_EQ(half[0], 1000);
    EXPECT_EQ(half[1], 1);
    m_pStream->SetVolume(0);
    EXPECT_TRUE(IsSilent(MixFrames(*m_pMixer, 10)));
    EXPECT_NE(m_pStream->IsPlaying(), 0) << "silent but still playing";
    // Back to full volume before Stop, so the silence checked at the end comes from the stop and
    // not from volume 0.
    m_pStream->SetVolume(100);
    m_pStream->Stop();
    EXPECT_EQ(m_pStream->IsPlaying(), 0);
    // IsPlaying is 0 at once after Stop, but the sound may last for the length of the tail, so
    // that has to be mixed away before silence can be expected.
    MixFrames(*m_pMixer, FadeTail::kFrames);  // it fades out
    EXPECT_TRUE(IsSilent(MixFrames(*m_pMixer, 10)));
}

TEST_F(AudioStreamTest, ResampledStreamKeepsSecondsAsPositions) {
    // At 22050 Hz a block from 0.5 s to 1 s is half a second of output too.
    AudioStream* slow = new AudioStream(m_pMixer, OpenWave(MakeWave(1, 22050, Constant(1, 44100, 3000))));
    const cStreamBlock block{2, 0.5f, 1.0f};
    slow->PlayBlocks(&block, 1);
    // The block covers 11025 source frames, which become 22050 output frames. Two passes make
    // 44100, and this mixes all but the last.
    MixFrames(*m_pMixer, 2 * 22050 - 1);
    EXPECT_NE(slow->IsPlaying(), 0);
    const std::vector<s16> last = MixFrames(*m_pMixer, 1);
    EXPECT_EQ(slow->IsPlaying(), 0);
    // A constant sound keeps its level whatever the resampler blends, even across the loop's seam.
    // The mono sample must arrive unchanged on both output channels.
    EXPECT_EQ(last[0], 3000);
    EXPECT_EQ(last[1], 3000);
    slow->Release();
}

}  // namespace
