/*
 * Packs 16-bit PCM samples into a WAV file held in memory: a 44-byte header, then the samples, all
 * written low byte first whatever the host's byte order.
 */
#include "AudioFiles.h"

namespace DataGen {

namespace {

void Put16(std::vector<u8>& out, u32 v) {
    out.push_back(u8(v));
    out.push_back(u8(v >> 8));
}

void Put32(std::vector<u8>& out, u32 v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void PutTag(std::vector<u8>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<u8> EncodeWave(const PcmBuffer& buffer) {
    const std::vector<s16> pcm = ToPcm16(buffer);
    const u32 dataBytes = u32(pcm.size() * 2);
    const u32 blockAlign = buffer.channels * 2;
    std::vector<u8> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, buffer.channels);
    Put32(out, buffer.sampleRate);
    Put32(out, buffer.sampleRate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (s16 s : pcm) {
        Put16(out, u16(s));
    }
    return out;
}

}  // namespace DataGen
