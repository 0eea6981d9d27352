// Every sound and music file in the packs sits centred on zero: a mean sample (a DC offset)
// thumps when the sound starts or stops and wastes headroom. The mean is taken over every
// sample of every channel, as a fraction of full scale.
// Set VANT_PRINT_SOUND_MEANS=1 to have each file's mean printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PackedData.h"
#include "audio/OggVorbisDecoder.h"

namespace {

// A fraction of full scale: 0.005 of 32768 is about 164 steps of a 16-bit sample, in either
// direction.
constexpr double kMaxOffset = 0.005;

// The value counts only while ok is true; otherwise error says why there is none.
struct Mean {
    bool ok = false;
    std::string error;
    double value = 0;
};

// Little-endian; the caller must make sure that four bytes follow from at.
u32 ReadLe32(const std::vector<u8>& b, size_t at) {
    return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}

// The mean of a RIFF WAVE file of 16-bit PCM, walking its chunks.
Mean WaveMean(const std::vector<u8>& bytes) {
    Mean mean;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        mean.error = "not a RIFF WAVE file";
        return mean;
    }
    bool pcm16 = false;
    // The first chunk follows the 12-byte RIFF header. Each turn needs the 8 bytes of a chunk's
    // tag and size, which also keeps ReadLe32 within the buffer.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const u32 size = ReadLe32(bytes, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body within the file, so the subtraction cannot wrap. A chunk
        // that claims more bytes than are left ends the walk, and the file is reported as having
        // no 16-bit PCM data.
        if (size > bytes.size() - body) break;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            // Format tag 1 is PCM, and the bit depth lies at byte 14, hence the minimum size of
            // 16.
            pcm16 = (bytes[body] | bytes[body + 1] << 8) == 1 && (bytes[body + 14] | bytes[body + 15] << 8) == 16;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // The format chunk has to come before the data, or the samples' width is unknown.
            if (!pcm16) break;
            double sum = 0;
            const size_t samples = size / 2;
            for (size_t i = 0; i < samples; ++i) {
                // The bytes FF FF make 65535, which the cast to s16 turns into -1.
                sum += s16(u16(bytes[body + i * 2] | bytes[body + i * 2 + 1] << 8));
            }
            mean.ok = samples > 0;
            mean.value = samples > 0 ? sum / double(samples) / 32768.0 : 0.0;
            if (!mean.ok) mean.error = "no samples";
            return mean;
        }
        // Chunks are padded to an even length: one of 5 bytes moves the walk on by 6.
        at = body + size + (size & 1);
    }
    mean.error = "no 16-bit PCM data";
    return mean;
}

Mean OggMean(std::vector<u8> bytes) {
    Mean mean;
    auto decoder = Engine::Audio::OpenOggVorbisDecoder(std::move(bytes));
    if (!decoder) {
        mean.error = "not Ogg Vorbis";
        return mean;
    }
    const s32 channels = decoder->GetFormat().channels;
    // Read counts in frames, so 4096 stereo frames need room for 8192 samples.
    std::vector<s16> buffer(size_t(4096) * size_t(std::max(channels, 1)));
    double sum = 0;
    s64 samples = 0;
    for (s32 got; (got = decoder->Read(buffer.data(), 4096)) > 0;) {
        for (s32 i = 0; i < got * channels; ++i) sum += buffer[size_t(i)];
        samples += s64(got) * channels;
    }
    mean.ok = samples > 0;
    mean.value = samples > 0 ? sum / double(samples) / 32768.0 : 0.0;
    if (!mean.ok) mean.error = "no samples";
    return mean;
}

// The length test comes first, as text.size() - n would wrap for a text shorter than the ending.
bool EndsWith(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

class SoundOffsetDataTest : public PackedDataTest {};

TEST_F(SoundOffsetDataTest, EverySoundAndMusicFileIsCentredOnZero) {
    const PackedData* data = m_pData;
    const bool print = std::getenv("VANT_PRINT_SOUND_MEANS") != nullptr;
    size_t checked = 0;
    for (const char* pack : {"Vant_Data", "Vant_Rpg"}) {
        for (const std::string& path : data->Names(pack)) {
            const bool wave = EndsWith(path, ".wav"), ogg = EndsWith(path, ".ogg");
            if (!wave && !ogg) continue;
            std::optional<std::vector<u8>> bytes = data->Read(pack, path);
            ASSERT_TRUE(bytes.has_value()) << pack << "/" << path;
            const Mean mean = wave ? WaveMean(*bytes) : OggMean(std::move(*bytes));
            // An unreadable file stops the test here, whereas one that is off centre is only
            // recorded and the rest are still measured.
            ASSERT_TRUE(mean.ok) << pack << "/" << path << ": " << mean.error;
            EXPECT_LE(std::fabs(mean.value), kMaxOffset) << pack << "/" << path << " has a mean of " << mean.value;
            if (print) std::printf("%s/%s %+.4f\n", pack, path.c_str(), mean.value);
            ++checked;
        }
    }
    // Without this the test would pass if no name matched either ending.
    EXPECT_GT(checked, 0u);
}

}  // namespace
