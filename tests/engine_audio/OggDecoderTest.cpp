// The "OggVorbis" decoder and the decoder registry: real files made with libvorbisenc,
// seeking, chained files, and damaged data refused without reading out of bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestUtil.h"
#include "audio/PcmDecoder.h"

namespace {

using namespace AudioTest;
using Engine::Audio::CreateDecoder;
using Engine::Audio::DecoderNameForFile;

// Reads from the decoder's current position until it gives no more, so a test can seek first and
// collect just the rest. The chunk is counted in frames, the result in interleaved samples.
std::vector<s16> ReadAll(IPcmDecoder& decoder, s32 chunk = 1000) {
    const s32 channels = decoder.GetFormat().channels;
    std::vector<s16> out;
    std::vector<s16> buffer(size_t(chunk) * size_t(channels));
    while (true) {
        const s32 got = decoder.Read(buffer.data(), chunk);
        if (got <= 0) {
            break;
        }
        // A read may return fewer frames than asked, and only the first got * channels samples of
        // the buffer belong to it.
        out.insert(out.end(), buffer.begin(), buffer.begin() + got * channels);
    }
    return out;
}

// Steps through one channel of the interleaved samples; an empty channel gives 0 instead of a
// division by zero.
double Rms(const std::vector<s16>& samples, s32 channels, s32 channel) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = size_t(channel); i < samples.size(); i += size_t(channels)) {
        sum += double(samples[i]) * samples[i];
        ++n;
    }
    return n ? std::sqrt(sum / double(n)) : 0;
}

// Looks at the first channel only and compares each frame with the one before. Zero counts as
// positive, so touching zero from above is no crossing.
s32 ZeroCrossings(const std::vector<s16>& samples, s32 channels) {
    s32 count = 0;
    for (size_t i = size_t(channels); i < samples.size(); i += size_t(channels)) {
        if ((samples[i - size_t(channels)] < 0) != (samples[i] < 0)) {
            ++count;
        }
    }
    return count;
}

// Encoded once and shared by the tests as a constant; a test that damages the bytes works on a
// copy. It holds 11025 frames, half a second.
const std::vector<u8>& MonoSine() {
    static const std::vector<u8> file = EncodeOgg(1, 22050, Sine(1, 22050, 11025, 440.0, 16000));
    return file;
}

TEST(OggDecoder, DecodesFormatLengthAndSignal) {
    auto decoder = CreateDecoder("OggVorbis", MonoSine());
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetFormat().channels, 1);
    EXPECT_EQ(decoder->GetFormat().sampleRate, 22050);
    EXPECT_EQ(decoder->GetLengthFrames(), 11025);
    // 777 does not divide 11025, so the end of the sound cannot fall on the end of a full chunk.
    const std::vector<s16> pcm = ReadAll(*decoder, 777);
    EXPECT_EQ(pcm.size(), 11025u);
    // A sine's RMS is its amplitude over the square root of two, here about 11314. The margin
    // allows for lossy coding.
    EXPECT_NEAR(Rms(pcm, 1, 0), 16000 / std::sqrt(2.0), 1000);
    // Each cycle crosses zero twice: 220 cycles give about 440 crossings.
    EXPECT_NEAR(ZeroCrossings(pcm, 1), 440, 6);  // 440 Hz over half a second
    EXPECT_EQ(decoder->Read(nullptr, 10), 0) << "nothing left to read";
}

TEST(OggDecoder, StereoKeepsItsChannelsApart) {
    std::vector<s16> samples = Sine(2, 44100, 8000, 1000.0, 12000);
    // Odd samples are the right channel, which is silenced while the left keeps its tone.
    for (size_t i = 1; i < samples.size(); i += 2) {
        samples[i] = 0;
    }
    auto decoder = CreateDecoder("OggVorbis", EncodeOgg(2, 44100, samples));
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetFormat().channels, 2);
    const std::vector<s16> pcm = ReadAll(*decoder);
    EXPECT_EQ(pcm.size(), samples.size());
    EXPECT_GT(Rms(pcm, 2, 0), 7000);
    // The left side should have an RMS near 12000 / 1.414 = 8485. The right may pick up a little
    // from the coding, but not the tone.
    EXPECT_LT(Rms(pcm, 2, 1), 800);
}

TEST(OggDecoder, SeekingGivesTheSameFramesAsReadingThrough) {
    auto decoder = CreateDecoder("OggVorbis", MonoSine());
    ASSERT_NE(decoder, nullptr);
    const std::vector<s16> whole = ReadAll(*decoder);
    // The decoder stands at the end before each seek, so these mostly go backwards. Frame 11025 is
    // just past the last one: a valid target with nothing left to read, while 11026 is refused
    // below.
    for (s64 frame : {5000, 0, 11000, 11025}) {
        ASSERT_TRUE(decoder->SeekFrame(frame)) << frame;
        const std::vector<s16> rest = ReadAll(*decoder);
        ASSERT_EQ(rest.size(), whole.size() - size_t(frame)) << frame;
        for (size_t i = 0; i < rest.size(); ++i) {
            ASSERT_NEAR(rest[i], whole[size_t(frame) + i], 2) << frame << " + " << i;
        }
    }
    EXPECT_FALSE(decoder->SeekFrame(-1));
    EXPECT_FALSE(decoder->SeekFrame(11026));
}

TEST(OggDecoder, ChainedFileEndsWhereTheFormatChanges) {
    std::vector<u8> chained = EncodeOgg(1, 22050, Sine(1, 22050, 3000, 440.0, 8000));
    const std::vector<u8> stereo = EncodeOgg(2, 22050, Sine(2, 22050, 3000, 440.0, 8000));
    chained.insert(chained.end(), stereo.begin(), stereo.end());
    auto decoder = CreateDecoder("OggVorbis", chained);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetFormat().channels, 1);
    // Frames of the second, stereo part would change the meaning of the interleaved samples, so
    // reading has to stop after the 3000 mono frames.
    EXPECT_EQ(ReadAll(*decoder).size(), 3000u);
}

TEST(OggDecoder, RefusesDataThatIsNotAUsableOggVorbisStream) {
    std::vector<u8> corruptHeader = MonoSine();
    // An Ogg page header with a single segment takes 28 bytes, so the damage starts at the first
    // byte of the packet and leaves the page header whole.
    for (size_t i = 28; i < 60; ++i) {
        corruptHeader[i] ^= 0x5A;  // the identification header of the first page
    }
    std::vector<u8> noise(4096);
    for (size_t i = 0; i < noise.size(); ++i) {
        // A fixed formula instead of a random source, so a failure repeats with the same bytes.
        noise[i] = u8(i * 2654435761u >> 13);
    }
    std::vector<u8> oggsNoise = noise;
    // With the right first four bytes the data looks like the start of a page, and the refusal
    // must come from what follows.
    std::copy_n("OggS", 4, oggsNoise.begin());
    const std::vector<u8> headerOnly(MonoSine().begin(), MonoSine().begin() + 40);
    const struct {
        const char* name;
        std::vector<u8> bytes;
    } table[] = {
        {"empty", {}},
        {"noise", noise},
        {"capture pattern then noise", oggsNoise},
        {"damaged identification header", corruptHeader},
        {"cut inside the first page", headerOnly},
        {"wave file", MakeWave(1, 22050, Constant(1, 100, 1))},
        {"three channels", EncodeOgg(3, 22050, Sine(3, 22050, 2000, 440.0, 8000))},
    };
    // The three-channel row is a well-formed file, refused for its channel count alone.
    for (const auto& row : table) {
        EXPECT_EQ(CreateDecoder("OggVorbis", row.bytes), nullptr) << row.name;
    }
}

TEST(OggDecoder, CutOrDamagedAudioReadsWhatIsLeftAndStops) {
    // Five seconds, so that two thirds of the file lie well past the headers.
    const std::vector<u8> file = EncodeOgg(1, 22050, Sine(1, 22050, 5 * 22050, 440.0, 16000));
    std::vector<u8> cut(file.begin(), file.begin() + file.size() * 2 / 3);
    std::vector<u8> damaged = file;
    // The damage lies in the middle, away from the headers, so the decoder still opens.
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 200; ++i) {
        damaged[i] = u8(i);
    }
    for (const std::vector<u8>* bytes : {&cut, &damaged}) {
        auto decoder = CreateDecoder("OggVorbis", *bytes);
        ASSERT_NE(decoder, nullptr);
        const std::vector<s16> pcm = ReadAll(*decoder);
        // More than one second out of five shows that decoding got well into the audio. The upper
        // bound catches a decoder that keeps producing frames after the damage.
        EXPECT_GT(pcm.size(), 22050u);
        EXPECT_LE(pcm.size(), 5u * 22050u + 4096u);
        // The seek may fail on such a file, so its result is not checked; the reading after it
        // only has to come to an end.
        decoder->SeekFrame(100);
        ReadAll(*decoder);
    }
}

TEST(DecoderRegistry, NamesByExtensionAndUnknownNames) {
    // The table covers extensions in either case, and a dot in a folder name, which must not count
    // as an extension.
    const struct { const char* file; const char* name; } table[] = {
        {"Vant/BGM/title.ogg", "OggVorbis"}, {"BREAKE.wav", "Wave"}, {"A.OGG", "OggVorbis"},
        {"x.Wav", "Wave"}, {"music.mp3", ""}, {"noext", ""}, {"dir.ogg/file", ""},
    };
    for (const auto& row : table) {
        EXPECT_EQ(DecoderNameForFile(row.file), row.name) << row.file;
    }
    EXPECT_EQ(CreateDecoder("NoSuchDecoder", MonoSine()), nullptr);
    Engine::Audio::RegisterDecoder("Test", &OpenWave);
    EXPECT_NE(CreateDecoder("Test", MakeWave(1, 8000, Constant(1, 4, 7))), nullptr);
    // Registering null under a name takes the decoder out again, which also leaves the registry
    // without the test's entry.
    Engine::Audio::RegisterDecoder("Test", nullptr);
    EXPECT_EQ(CreateDecoder("Test", MakeWave(1, 8000, Constant(1, 4, 7))), nullptr);
}

}  // namespace
