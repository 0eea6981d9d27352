#pragma once
// Decoders that turn a sound file into PCM frames for the mixer. Each format registers a
// factory under its decoder name ("OggVorbis", "Wave"); sound effects decode once into memory,
// streams keep their decoder and read as they play.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Types.h"

namespace Engine::Audio {

struct PcmFormat {
    s32 channels = 0;       // 1 or 2
    s32 sampleRate = 0;     // frames per second
};

class IPcmDecoder {
public:
    virtual ~IPcmDecoder() = default;
    virtual PcmFormat GetFormat() const = 0;
    // Total length in frames; negative when unknown.
    virtual s64 GetLengthFrames() const = 0;
    // Reads up to maxFrames interleaved signed 16-bit frames; 0 at the end of the sound.
    virtual s32 Read(s16* out, s32 maxFrames) = 0;
    // Moves to a frame position; false when the position is outside the sound.
    virtual bool SeekFrame(s64 frame) = 0;
};

// Makes a decoder over a whole file's bytes; null when the bytes are not of that format.
using DecoderFactory = std::unique_ptr<IPcmDecoder> (*)(std::vector<u8> bytes);

void RegisterDecoder(const std::string& name, DecoderFactory factory);
// The decoder registered under `name`, made over the bytes; null when none fits.
std::unique_ptr<IPcmDecoder> CreateDecoder(const std::string& name, std::vector<u8> bytes);
// The decoder name for a file name by its extension (".ogg" OggVorbis, ".wav" Wave); empty when unknown.
std::string DecoderNameForFile(const std::string& file);

}  // namespace Engine::Audio
