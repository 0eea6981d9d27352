#pragma once
// Small wave files built in memory for the plug-in tests.
#include <optional>
#include <string>
#include <vector>

#include "Engine/Types.h"

namespace wavefiles {

struct Chunk {
    std::string id;                      // four characters
    std::vector<u8> body;
    std::optional<u32> statedSize = {};  // the size field when it should lie about the body
    bool pad = true;                     // a pad byte after an odd-sized body, as RIFF wants
};

inline void PutU16(std::vector<u8>& out, u32 value) {
    out.push_back(u8(value));
    out.push_back(u8(value >> 8));
}

inline void PutU32(std::vector<u8>& out, u32 value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

inline void PutId(std::vector<u8>& out, const std::string& id) {
    out.insert(out.end(), id.begin(), id.end());
}

// The body of a "fmt " chunk: 16 bytes, or 18 and more with the extra size and extra bytes.
inline std::vector<u8> FormatBody(u16 tag, u16 channels, u32 rate, u16 bits, std::optional<u16> extraSize = {},
                                  std::vector<u8> extra = {}) {
    std::vector<u8> body;
    const u32 blockAlign = channels * (bits / 8u);
    PutU16(body, tag);
    PutU16(body, channels);
    PutU32(body, rate);
    PutU32(body, rate * blockAlign);
    PutU16(body, blockAlign);
    PutU16(body, bits);
    if (extraSize) PutU16(body, *extraSize);
    body.insert(body.end(), extra.begin(), extra.end());
    return body;
}

inline Chunk Fmt(u16 channels, u32 rate, u16 bits) {
    return {"fmt ", FormatBody(1, channels, rate, bits)};
}

inline Chunk Data(std::vector<u8> samples) {
    return {"data", std::move(samples)};
}

inline std::vector<u8> Riff(const std::vector<Chunk>& chunks, const std::string& riff = "RIFF",
                            const std::string& wave = "WAVE") {
    std::vector<u8> body;
    PutId(body, wave);
    for (const Chunk& chunk : chunks) {
        PutId(body, chunk.id);
        PutU32(body, chunk.statedSize.value_or(u32(chunk.body.size())));
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        if (chunk.pad && chunk.body.size() % 2 == 1) body.push_back(0);
    }
    std::vector<u8> file;
    PutId(file, riff);
    PutU32(file, u32(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline std::vector<u8> Cut(std::vector<u8> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

}  // namespace wavefiles
