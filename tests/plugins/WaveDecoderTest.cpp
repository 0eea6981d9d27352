// The wave decoder of "Wave.ssp", reached through the plug-in's real export.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WaveFiles.h"
#include "plugin/MemoryDecoderStream.h"
#include "plugin/PluginHost.h"

namespace {

using namespace wavefiles;
using Engine::Plugin::MemoryDecoderStream;
using Engine::Plugin::PluginHost;
using Engine::Plugin::SoundDecoderPtr;

// The host is built on the first call and shared by the tests below, so each decoder they create
// comes from the same host.
const PluginHost& DecoderHost() {
    static PluginHost host(VANT_BIN_DIR);
    return host;
}

// A decoder from the plug-in over a file held in memory.
struct Decoding {
    // The decoder is given the address of the stream member, so a Decoding must stay where it was
    // built and not be copied or moved. ParseHeader is left to the test, because several cases
    // expect it to fail. A missing plug-in leaves the decoder null, and Read must not be called
    // then.
    explicit Decoding(std::vector<u8> file) : stream(std::move(file)), decoder(DecoderHost().CreateSoundDecoder()) {
        if (decoder) decoder->SetStream(&stream);
    }
    // The result is cut to the count the decoder reports, so comparing it with an expected vector
    // checks both the bytes and the return value. A zero or negative request still hands over a
    // real buffer of eight bytes, and a negative return becomes an empty result.
    std::vector<u8> Read(s32 count) {
        std::vector<u8> out(std::size_t(count > 0 ? count : 0) + 8, 0xEE);
        const s32 got = decoder->Read(out.data(), count);
        out.resize(std::size_t(got < 0 ? 0 : got));
        return out;
    }
    // Declared before the decoder, so it is built first and destroyed last; the decoder never
    // outlives the stream it was constructed with.
    MemoryDecoderStream stream;
    SoundDecoderPtr decoder;
};

TEST(WavePlugin, ExportsAFreshDecoderEachCall) {
    ASSERT_TRUE(DecoderHost().HasSoundDecoder()) << "Wave.ssp missing from " << VANT_BIN_DIR;
    SoundDecoderPtr first = DecoderHost().CreateSoundDecoder();
    SoundDecoderPtr second = DecoderHost().CreateSoundDecoder();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both decoders are alive at this point, so different addresses prove two objects and not one
    // reused allocation.
    EXPECT_NE(first.get(), second.get());
    // Nothing parsed yet: no data, no format, nothing to read.
    EXPECT_EQ(first->GetDataSize(), 0);
    // The format pointer is valid even before parsing; a caller gets a zeroed format, not null.
    EXPECT_EQ(first->GetFormat()->wFormatTag, 0);
    u8 buffer[4];
    EXPECT_EQ(first->Read(buffer, 4), 0);
    EXPECT_FALSE(first->ParseHeader());  // no stream was handed over
}

// One input file with the outcome expected of it. When parses is false the test stops after
// ParseHeader, so the remaining fields keep their defaults.
struct ParseCase {
    // Used as the test's name suffix, so it must be unique and made of letters and digits.
    std::string name;
    std::vector<u8> file;
    bool parses = false;
    u16 channels = 0;
    u32 rate = 0;
    u16 bits = 0;
    // The expected cbSize; a 16-byte format chunk has no such field and must report 0.
    u16 extraSize = 0;
    std::vector<u8> data = {};  // the samples the decoder must find
};

std::vector<ParseCase> ParseCases() {
    const std::vector<u8> samples = {1, 2, 3, 4, 5, 6, 7, 8};
    // The layout is 12 bytes of file header, 8 + 16 of format chunk and 8 of data header, which
    // the Cut cases rely on: 14 falls in the first chunk id, 18 in its size, 30 in the format
    // body, and 40 just before the data size. Cutting at 44 + 5 leaves five samples and still
    // parses.
    const std::vector<u8> plain = Riff({Fmt(1, 22050, 16), Data(samples)});  // data bytes start at 44
    // Stated data sizes beyond the file are accepted and shortened to what is there, even
    // 0x80000000, which is negative as an s32. The 0xFFFFFFFF case turns the pad off, since a pad
    // byte would count as a fourth sample. An oversized chunk in front of the data is refused
    // instead, as nothing after it can be reached.
    std::vector<ParseCase> cases = {
        {"Mono8", Riff({Fmt(1, 8000, 8), Data({0x80, 0x90, 0xA0})}), true, 1, 8000, 8, 0, {0x80, 0x90, 0xA0}},
        {"Stereo8", Riff({Fmt(2, 11025, 8), Data({1, 2, 3, 4})}), true, 2, 11025, 8, 0, {1, 2, 3, 4}},
        {"Mono16", plain, true, 1, 22050, 16, 0, samples},
        {"Stereo16", Riff({Fmt(2, 44100, 16), Data(samples)}), true, 2, 44100, 16, 0, samples},
        {"IdsInLowerCase", Riff({{"fmt ", FormatBody(1, 1, 8000, 8)}, {"data", {7, 8}}}, "riff", "wave"), true, 1, 8000, 8, 0, {7, 8}},
        {"IdsInMixedCase", Riff({{"FMT ", FormatBody(1, 1, 8000, 8)}, {"dAtA", {7, 8}}}, "RiFf", "WaVe"), true, 1, 8000, 8, 0, {7, 8}},
        {"ListBeforeData", Riff({Fmt(1, 8000, 8), {"LIST", {'I', 'N', 'F', 'O', 'x', 'y'}}, Data({5, 6})}), true, 1, 8000, 8, 0, {5, 6}},
        {"ListAfterData", Riff({Fmt(1, 8000, 8), Data({5, 6}), {"LIST", {'I', 'N', 'F', 'O'}}}), true, 1, 8000, 8, 0, {5, 6}},
        {"Fmt18", Riff({{"fmt ", FormatBody(1, 2, 32000, 16, 0)}, Data({1, 2, 3, 4})}), true, 2, 32000, 16, 0, {1, 2, 3, 4}},
        {"FmtWithExtraBytes", Riff({{"fmt ", FormatBody(1, 1, 8000, 8, 2, {9, 9})}, Data({3})}), true, 1, 8000, 8, 2, {3}},
        {"OddChunkWithPad", Riff({{"junk", {'a', 'b', 'c'}}, Fmt(1, 8000, 8), {"cue ", {1}}, Data({4, 5, 6})}), true, 1, 8000, 8, 0, {4, 5, 6}},
        {"EmptyData", Riff({Fmt(1, 8000, 8), Data({})}), true, 1, 8000, 8, 0, {}},
        {"DataSizeOf2GiB", Riff({Fmt(1, 8000, 8), {"data", {1, 2, 3, 4}, 0x80000000u}}), true, 1, 8000, 8, 0, {1, 2, 3, 4}},
        {"DataSizeOf4GiB", Riff({Fmt(1, 8000, 8), {"data", {1, 2, 3}, 0xFFFFFFFFu, false}}), true, 1, 8000, 8, 0, {1, 2, 3}},
        {"CutInsideData", Cut(plain, 44 + 5), true, 1, 22050, 16, 0, {1, 2, 3, 4, 5}},
        {"NotRiff", Riff({Fmt(1, 8000, 8), Data({1})}, "RIFX"), false},
        {"NotWave", Riff({Fmt(1, 8000, 8), Data({1})}, "RIFF", "AVI "), false},
        {"FloatTag", Riff({{"fmt ", FormatBody(3, 1, 8000, 32)}, Data({1, 2, 3, 4})}), false},
        {"ExtensibleTag", Riff({{"fmt ", FormatBody(0xFFFE, 2, 8000, 16, 22, std::vector<u8>(22, 0))}, Data({1, 2, 3, 4})}), false},
        {"DataBeforeFmt", Riff({Data({1, 2}), Fmt(1, 8000, 8)}), false},
        {"NoData", Riff({Fmt(1, 8000, 8)}), false},
        {"HugeFmtSize", Riff({{"fmt ", FormatBody(1, 1, 8000, 8), 0xFFFFFFF0u}, Data({1, 2})}), false},
        {"HugeChunkSize", Riff({Fmt(1, 8000, 8), {"LIST", {1, 2, 3, 4}, 0x7FFFFFFFu}, Data({1, 2})}), false},
        {"Empty", {}, false},
        {"CutInsideRiff", Cut(plain, 2), false},
        {"CutInsideWave", Cut(plain, 10), false},
        {"CutBeforeChunks", Cut(plain, 12), false},
        {"CutInsideChunkId", Cut(plain, 14), false},
        {"CutInsideFmtSize", Cut(plain, 18), false},
        {"CutInsideFmtBody", Cut(plain, 30), false},
        {"CutInsideDataSize", Cut(plain, 40), false},
    };
    return cases;
}

class WaveParse : public testing::TestWithParam<ParseCase> {};

TEST_P(WaveParse, FindsTheFormatAndTheSamples) {
    const ParseCase& c = GetParam();
    Decoding d(c.file);
    ASSERT_NE(d.decoder, nullptr);
    // The result must match before anything else is looked at; a refused file has no format or
    // samples to compare.
    ASSERT_EQ(d.decoder->ParseHeader(), c.parses);
    if (!c.parses) return;
    const Engine::WAVEFORMATEX& format = *d.decoder->GetFormat();
    EXPECT_EQ(format.wFormatTag, Engine::WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, c.channels);
    EXPECT_EQ(format.nSamplesPerSec, c.rate);
    EXPECT_EQ(format.wBitsPerSample, c.bits);
    // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes per frame.
    EXPECT_EQ(format.nBlockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(format.cbSize, c.extraSize);
    // This is the number of bytes really present, which for the cut and oversized cases is less
    // than the chunk states.
    EXPECT_EQ(d.decoder->GetDataSize(), s32(c.data.size()));
    // Asks for exactly the data size, because a longer read would wrap to the start and add
    // repeated samples.
    EXPECT_EQ(d.Read(s32(c.data.size())), c.data);
}

INSTANTIATE_TEST_SUITE_P(Files, WaveParse, testing::ValuesIn(ParseCases()),
                         [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(WaveRead, LoopsInsideTheDataAndNeverPlaysWhatFollowsIt) {
    // The LIST chunk after the samples must never be heard; the tail of a long read comes
    // from the start of the data again.
    Decoding d(Riff({Fmt(1, 8000, 8), Data({1, 2, 3, 4, 5}), {"LIST", {'I', 'N', 'F', 'O'}}}));
    ASSERT_TRUE(d.decoder->ParseHeader());
    // Twelve bytes over five of data are two full passes and two more, which leaves the position
    // at 2. The next read therefore begins with 3, and the pad byte after the odd-sized data shows
    // up in neither.
    EXPECT_EQ(d.Read(12), (std::vector<u8>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2}));
    EXPECT_EQ(d.Read(4), (std::vector<u8>{3, 4, 5, 1}));
    // Zero and negative counts deliver nothing.
    EXPECT_TRUE(d.Read(0).empty());
    EXPECT_TRUE(d.Read(-3).empty());
}

TEST(WaveRead, StopsAtTheDataChunkOfATruncatedFile) {
    // The file ends after three of the hundred stated sample bytes.
    Decoding d(Riff({Fmt(1, 8000, 8), {"data", {1, 2, 3}, 100u, false}}));
    ASSERT_TRUE(d.decoder->ParseHeader());
    EXPECT_EQ(d.decoder->GetDataSize(), 3);
    // The loop point is the shortened size of 3, not the stated 100: seven bytes are two passes
    // and one more.
    EXPECT_EQ(d.Read(7), (std::vector<u8>{1, 2, 3, 1, 2, 3, 1}));
}

TEST(WaveRead, AnEmptyDataChunkDeliversNothingAndReturns) {
    Decoding d(Riff({Fmt(1, 8000, 8), Data({}), {"LIST", {1, 2, 3, 4}}}));
    ASSERT_TRUE(d.decoder->ParseHeader());
    // With no bytes to wrap to, a loop that runs until the request is filled would never end, so
    // the decoder has to give up at once.
    EXPECT_TRUE(d.Read(64).empty());
    // Offset 0 is both the start and the end of empty data, and is still a valid place to seek to.
    EXPECT_TRUE(d.decoder->Seek(0));
    EXPECT_TRUE(d.Read(1).empty());
}

TEST(WaveSeek, MovesInsideTheDataOnly) {
    Decoding d(Riff({Fmt(1, 8000, 8), Data({10, 11, 12, 13}), {"LIST", {1, 2}}}));
    ASSERT_TRUE(d.decoder->ParseHeader());
    EXPECT_EQ(d.Read(3), (std::vector<u8>{10, 11, 12}));
    EXPECT_TRUE(d.decoder->Seek(0));
    EXPECT_EQ(d.Read(2), (std::vector<u8>{10, 11}));
    EXPECT_TRUE(d.decoder->Seek(3));
    // One byte is left at offset 3, so the read takes 13 and then wraps to 10 and 11.
    EXPECT_EQ(d.Read(3), (std::vector<u8>{13, 10, 11}));
    // The end of the data is a valid place: the next read starts over.
    EXPECT_TRUE(d.decoder->Seek(4));
    EXPECT_EQ(d.Read(1), (std::vector<u8>{10}));

    // Valid offsets run from 0 to the data size inclusive, here 0 to 4, so these are the nearest
    // values outside on either side.
    EXPECT_FALSE(d.decoder->Seek(-1));
    EXPECT_FALSE(d.decoder->Seek(5));
    EXPECT_EQ(d.Read(1), (std::vector<u8>{11}));  // a refused seek leaves the position alone
}

TEST(WaveParse, ParsingAgainStartsOverAndAFailureForgetsTheOldFormat) {
    Decoding d(Riff({Fmt(2, 44100, 16), Data({1, 2, 3, 4})}));
    ASSERT_TRUE(d.decoder->ParseHeader());
    // Moves the position off the start, so the same two bytes after the second ParseHeader prove
    // that both the header and the samples are read from the beginning again.
    EXPECT_EQ(d.Read(2), (std::vector<u8>{1, 2}));
    ASSERT_TRUE(d.decoder->ParseHeader());
    EXPECT_EQ(d.Read(2), (std::vector<u8>{1, 2}));

    // The data chunk comes before the format chunk, which the decoder refuses. The stereo format
    // of the first file must not survive that failure.
    MemoryDecoderStream broken(Riff({Data({1, 2}), Fmt(1, 8000, 8)}));
    d.decoder->SetStream(&broken);
    EXPECT_FALSE(d.decoder->ParseHeader());
    EXPECT_EQ(d.decoder->GetDataSize(), 0);
    EXPECT_EQ(d.decoder->GetFormat()->nChannels, 0);
}

}  // namespace
