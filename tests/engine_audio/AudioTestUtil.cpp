/*
 * Builds small sounds in memory, decodes them, and turns mixed output back into something a test
 * can compare. MakeWave writes a file through the Put helpers; OpenWave walks its chunks with the
 * Get helpers and moves the bytes into a WaveDecoder, which serves frames straight from them.
 * PositionCoded and Positions are inverses: one hides the frame number in the two channels, the
 * other recovers it after mixing. EncodeOgg goes through the lossy Vorbis encoder, so its sound
 * does not come back sample for sample. RegisterWaveDecoder has to run before anything can find
 * OpenWave under its name.
 */
#include "AudioTestUtil.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include <vorbis/vorbisenc.h>

namespace AudioTest {

namespace {

// Lowest byte first, as WAVE wants, whatever the host's byte order: 44100 (0xAC44) becomes 44 AC
// 00 00.
void PutU32(std::vector<u8>& out, u32 v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(u8(v >> (8 * i)));
    }
}
void PutU16(std::vector<u8>& out, u16 v) {
    out.push_back(u8(v));
    out.push_back(u8(v >> 8));
}
// Copies exactly four characters without a terminator, so shorter names need their padding, as in
// "fmt " with its space.
void PutTag(std::vector<u8>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }
u32 GetU32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
u16 GetU16(const u8* p) { return u16(p[0] | p[1] << 8); }

// Owns the whole file and reads from it in place. m_nPos stays between 0 and m_nFrames, which
// keeps the copy in Read inside the data chunk.
class WaveDecoder final : public IPcmDecoder {
public:
    WaveDecoder(std::vector<u8> bytes, size_t dataOffset, s64 frames, Engine::Audio::PcmFormat format)
        : m_Bytes(std::move(bytes)), m_nData(dataOffset), m_nFrames(frames), m_Format(format) {}
    Engine::Audio::PcmFormat GetFormat() const override { return m_Format; }
    s64 GetLengthFrames() const override { return m_nFrames; }
    s32 Read(s16* out, s32 maxFrames) override {
        // Cut to what is left, so a read at the end returns 0. Counts are in frames: `out` needs
        // room for maxFrames times the channel count.
        const s64 n = std::min<s64>(maxFrames, m_nFrames - m_nPos);
        const size_t frameBytes = size_t(m_Format.channels) * 2;
        // The samples are copied as they lie in the file, which gives the right values on a
        // little-endian host.
        std::memcpy(out, m_Bytes.data() + m_nData + size_t(m_nPos) * frameBytes, size_t(n) * frameBytes);
        m_nPos += n;
        return s32(n);
    }
    bool SeekFrame(s64 frame) override {
        // The frame just past the last one is a valid target, and the next Read then returns 0. A
        // refused seek leaves the position as it was.
        if (frame < 0 || frame > m_nFrames) {
            return false;
        }
        m_nPos = frame;
        return true;
    }

private:
    std::vector<u8> m_Bytes;
    size_t m_nData;
    s64 m_nFrames;
    s64 m_nPos = 0;
    Engine::Audio::PcmFormat m_Format;
};

}  // namespace

std::vector<u8> MakeWave(s32 channels, s32 rate, const std::vector<s16>& samples) {
    std::vector<u8> out;
    const u32 dataBytes = u32(samples.size() * 2);
    PutTag(out, "RIFF");
    // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36, plus the samples.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    // Format 1 is uncompressed PCM, which OpenWave insists on together with the 16 bits per sample
    // written below.
    PutU16(out, 1);
    PutU16(out, u16(channels));
    PutU32(out, u32(rate));
    // Bytes per second, then bytes per frame: stereo at 44100 Hz gives 176400 and 4.
    PutU32(out, u32(rate * channels * 2));
    PutU16(out, u16(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (s16 s : samples) {
        PutU16(out, u16(s));
    }
    return out;
}

std::unique_ptr<IPcmDecoder> OpenWave(std::vector<u8> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return nullptr;
    }
    Engine::Audio::PcmFormat format;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const u32 size = GetU32(&bytes[pos + 4]);
        const size_t body = pos + 8;
        // The loop condition keeps `body` within the file, so the subtraction cannot wrap, and a
        // huge size is caught here before `pos` moves by it.
        if (size > bytes.size() - body) {
            return nullptr;
        }
        // The size check guarantees that the field at offset 14 lies inside the chunk before it is
        // read.
        if (std::memcmp(&bytes[pos], "fmt ", 4) == 0 && size >= 16) {
            if (GetU16(&bytes[body]) != 1 || GetU16(&bytes[body + 14]) != 16) {
                return nullptr;
            }
            format.channels = GetU16(&bytes[body + 2]);
            format.sampleRate = s32(GetU32(&bytes[body + 4]));
        } else if (std::memcmp(&bytes[pos], "data", 4) == 0 && format.channels > 0) {
            // Rounds down to whole frames: 10 bytes of 16-bit stereo give 2 frames, and the odd 2
            // bytes are dropped.
            const s64 frames = size / (u32(format.channels) * 2);
            return std::make_unique<WaveDecoder>(std::move(bytes), body, frames, format);
        }
        // Chunks start at even offsets, so one of odd size has a pad byte that its size leaves
        // out: after 5 bytes the walk moves on by 6.
        pos = body + size + (size & 1);
    }
    return nullptr;
}

void RegisterWaveDecoder() { Engine::Audio::RegisterDecoder("Wave", &OpenWave); }

std::vector<u8> EncodeOgg(s32 channels, s32 rate, const std::vector<s16>& samples) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        std::abort();
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    static int serial = 1000;  // every file its own serial, so files can be chained
    ogg_stream_init(&os, ++serial);
    std::vector<u8> out;
    ogg_page page;
    auto writePage = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the three header packets out now, so the audio starts on a page of its own,
    // as Ogg Vorbis requires.
    while (ogg_stream_flush(&os, &page) != 0) {
        writePage();
    }
    const s64 frames = s64(samples.size()) / channels;
    s64 done = 0;
    bool eos = false;
    while (!eos) {
        // Feeds up to 1024 frames at a time. Once none are left, n is 0 and the call with 0 below
        // tells the encoder that the sound is over; without it no page would carry the end mark
        // that stops the loop.
        const s64 n = std::min<s64>(1024, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (s64 i = 0; i < n; ++i) {
                for (s32 c = 0; c < channels; ++c) {
                    // Interleaved input goes into one float array per channel, scaled so that
                    // -32768 becomes -1.0.
                    buffer[c][i] = samples[size_t((done + i) * channels + c)] / 32768.0f;
                }
            }
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, because the bitrate manager receives the block and hands
            // out the finished packets in the loop below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // One page per packet: many small pages, so cut and damaged files keep whole pages.
                while (ogg_stream_flush(&os, &page) != 0) {
                    writePage();
                    eos = eos || ogg_page_eos(&page);
                }
            }
        }
    }
    // The encoder's parts are cleared in reverse order of their setup, with vorbis_info last
    // because the others were built on it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<s16> Sine(s32 channels, s32 rate, s32 frames, double hz, s16 amplitude) {
    std::vector<s16> out(size_t(frames) * size_t(channels));
    for (s32 i = 0; i < frames; ++i) {
        // The same value goes to every channel. With 441 Hz at a rate of 44100 a period is 100
        // frames, so frame 25 holds the full amplitude.
        const s16 v = s16(std::lround(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate)));
        for (s32 c = 0; c < channels; ++c) {
            out[size_t(i * channels + c)] = v;
        }
    }
    return out;
}

std::vector<s16> PositionCoded(s32 frames) {
    std::vector<s16> out(size_t(frames) * 2);
    for (s32 i = 0; i < frames; ++i) {
        // Frame 34768 becomes left 2000 and right 2. Frame 0 becomes two zeros, so by itself it
        // cannot be told from silence.
        out[size_t(2 * i)] = s16(i % 16384);
        out[size_t(2 * i + 1)] = s16(i / 16384);
    }
    return out;
}

std::vector<s64> Positions(const std::vector<s16>& stereo) {
    std::vector<s64> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        // Undoes the coding: 2 * 16384 + 2000 is 34768 again. At half volume the same frame would
        // read 1 * 16384 + 1000, which is 17384.
        out[i] = s64(stereo[2 * i + 1]) * 16384 + stereo[2 * i];
    }
    return out;
}

std::vector<s16> Constant(s32 channels, s32 frames, s16 value) {
    return std::vector<s16>(size_t(frames) * size_t(channels), value);
}

std::vector<s16> MixFrames(Mixer& mixer, s32 frames) {
    std::vector<s16> out(size_t(frames) * 2);
    // Mixing moves the playing sounds on, so calling this just to skip frames, with the result
    // unused, has an effect too.
    mixer.Mix(out.data(), frames);
    return out;
}

bool IsSilent(const std::vector<s16>& stereo) {
    for (s16 s : stereo) {
        // Exact zeros are required, so a fading rest of even 1 counts as sound. An empty buffer is
        // silent.
        if (s != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace AudioTest
