// Wave sounds as the mixer sees them: "Wave.ssp" behind the engine's PCM decoder.
#include <gtest/gtest.h>

#include <vector>

#include "ScratchFolder.h"
#include "WaveFiles.h"
#include "plugin/PluginHost.h"
#include "plugin/WavePcmDecoder.h"

namespace {

using namespace wavefiles;
using Engine::Audio::IPcmDecoder;
using Engine::Plugin::CreateWavePcmDecoder;
using Engine::Plugin::PluginHost;

// Built on first use and kept for the whole run, so the tests that pass this host share one
// instance.
const PluginHost& PcmDecoderHost() {
    static PluginHost host(VANT_BIN_DIR);
    return host;
}

// Reads up to the given number of frames and returns the interleaved samples. The buffer has room
// for two channels per frame, the most these tests play, and is then cut to frames delivered times
// channels; an empty result means the sound has ended.
std::vector<s16> ReadFrames(IPcmDecoder& decoder, s32 frames) {
    std::vector<s16> out(std::size_t(frames) * 2 + 4, 0x5555);
    const s32 got = decoder.Read(out.data(), frames);
    out.resize(std::size_t(got) * decoder.GetFormat().channels);
    return out;
}

TEST(WavePcmDecoder, EightBitMonoBecomesSigned16Bit) {
    auto decoder = CreateWavePcmDecoder(PcmDecoderHost(), Riff({Fmt(1, 11025, 8), Data({0x00, 0x80, 0xFF})}));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetFormat().channels, 1);
    EXPECT_EQ(decoder->GetFormat().sampleRate, 11025);
    EXPECT_EQ(decoder->GetLengthFrames(), 3);
    // Eight-bit samples are unsigned around 128 and become (value - 128) * 256: 0x00 gives -32768,
    // 0x80 gives 0 and 0xFF gives 127 * 256 = 32512. Ten frames are asked for and only the three
    // that exist come back.
    EXPECT_EQ(ReadFrames(*decoder, 10), (std::vector<s16>{-32768, 0, 32512}));
    // The plug-in would loop; a sound played once ends here.
    EXPECT_TRUE(ReadFrames(*decoder, 10).empty());
}

TEST(WavePcmDecoder, SixteenBitStereoKeepsWholeFramesOnly) {
    // Two frames and two stray bytes of a third; the chunk after the data is never played.
    const std::vector<u8> data = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F, 0x12, 0x34};
    auto decoder = CreateWavePcmDecoder(PcmDecoderHost(), Riff({Fmt(2, 44100, 16), Data(data), {"LIST", {1, 2, 3, 4}}}));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetFormat().channels, 2);
    // Ten data bytes at four per frame make two whole frames; the remainder is dropped from the
    // length as well as from the reads.
    EXPECT_EQ(decoder->GetLengthFrames(), 2);
    // Samples are little-endian with left before right: 01 00 is 1 and FF FF is -1. The second
    // frame's 00 80 and FF 7F are the two ends of the 16-bit range.
    EXPECT_EQ(ReadFrames(*decoder, 1), (std::vector<s16>{1, -1}));
    EXPECT_EQ(ReadFrames(*decoder, 5), (std::vector<s16>{-32768, 32767}));
    EXPECT_TRUE(ReadFrames(*decoder, 5).empty());
}

TEST(WavePcmDecoder, SeeksByFrameInsideTheSound) {
    auto decoder = CreateWavePcmDecoder(PcmDecoderHost(), Riff({Fmt(1, 8000, 16), Data({1, 0, 2, 0, 3, 0, 4, 0})}));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(ReadFrames(*decoder, 4), (std::vector<s16>{1, 2, 3, 4}));
    ASSERT_TRUE(decoder->SeekFrame(1));
    EXPECT_EQ(ReadFrames(*decoder, 2), (std::vector<s16>{2, 3}));
    ASSERT_TRUE(decoder->SeekFrame(0));  // a stream's loop goes back like this
    EXPECT_EQ(ReadFrames(*decoder, 1), (std::vector<s16>{1}));
    // The end is a valid position, but reading there gives nothing, whereas the plug-in's own
    // decoder would start over.
    EXPECT_TRUE(decoder->SeekFrame(4));
    EXPECT_TRUE(ReadFrames(*decoder, 1).empty());
    EXPECT_FALSE(decoder->SeekFrame(-1));
    EXPECT_FALSE(decoder->SeekFrame(5));
}

TEST(WavePcmDecoder, LongSoundsReadInPieces) {
    std::vector<u8> data;
    // Multiplying by 7 makes the bytes repeat only after 256 samples, so a piece that is lost or
    // shifted by a few frames changes the values.
    for (int i = 0; i < 50000; ++i) data.push_back(u8(i * 7));
    auto decoder = CreateWavePcmDecoder(PcmDecoderHost(), Riff({Fmt(1, 22050, 8), Data(data)}));
    ASSERT_NE(decoder, nullptr);
    // Asks for more than the 50000 frames present, so the read must join all its pieces and still
    // stop at the end.
    const std::vector<s16> frames = ReadFrames(*decoder, 60000);
    ASSERT_EQ(frames.size(), data.size());
    // Samples eleven places from 0 to 49990. At 4999 the byte is 34993 mod 256 = 177, so the frame
    // must be (177 - 128) * 256 = 12544. The size assertion above keeps the index in range.
    for (std::size_t i = 0; i < data.size(); i += 4999) EXPECT_EQ(frames[i], s16((data[i] - 128) * 256)) << i;
}

TEST(WavePcmDecoder, RefusesWhatTheMixerCannotPlay) {
    // The 24-bit and three-channel files each hold exactly one whole frame, so it is the format
    // that gets them refused and not a shortage of data.
    const std::vector<std::vector<u8>> refused = {
        {},
        {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'},
        Riff({Fmt(1, 8000, 8)}),                                              // no samples
        Riff({{"fmt ", FormatBody(1, 1, 8000, 24)}, Data({1, 2, 3})}),       // 24-bit
        Riff({{"fmt ", FormatBody(1, 3, 8000, 16)}, Data({1, 2, 3, 4, 5, 6})}),  // three channels
        Riff({{"fmt ", FormatBody(1, 1, 0, 16)}, Data({1, 2})}),              // no rate
        Riff({{"fmt ", [] {
                   auto body = FormatBody(1, 2, 8000, 16);
                   // Offset 12 is the low byte of the block align, which drops from the right
                   // value of 4 for two 16-bit channels to 3.
                   body[12] = 3;  // block align that is no whole frame
                   return body;
               }()},
              Data({1, 2, 3, 4})}),
    };
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(CreateWavePcmDecoder(PcmDecoderHost(), refused[i]), nullptr) << "file " << i;
    }
}

TEST(WavePcmDecoder, NoPluginMeansNoDecoder) {
    const ScratchFolder folder;
    // A host over a folder without plug-ins can still be built and asked; its answers are false or
    // null, and CreateWavePcmDecoder passes that on as null.
    const PluginHost empty(folder.Path());
    EXPECT_FALSE(empty.HasSoundDecoder());
    EXPECT_FALSE(empty.HasModelShaders());
    EXPECT_EQ(empty.CreateSoundDecoder(), nullptr);
    EXPECT_EQ(CreateWavePcmDecoder(empty, Riff({Fmt(1, 8000, 8), Data({1})})), nullptr);
}

}  // namespace

namespace {

// The engine's decoder registry reaches "Wave.ssp" beside the program without any set-up call.
TEST(WavePcmDecoder, TheRegistryDecodesWaveFilesThroughThePluginByDefault) {
    // No host is passed here, unlike in the tests above, so the registry has to find the plug-in
    // itself.
    auto decoder = Engine::Audio::CreateDecoder("Wave", wavefiles::Riff({wavefiles::Fmt(1, 8000, 16),
                                                                         wavefiles::Data({1, 0, 2, 0})}));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetFormat().sampleRate, 8000);
    EXPECT_EQ(decoder->GetLengthFrames(), 2);
}

}  // namespace
