#pragma once
// Sound files from PCM: WAVE (RIFF, 16-bit PCM) for sound effects, Ogg Vorbis for music.
#include <vector>

#include "Synth.h"

namespace DataGen {

std::vector<u8> EncodeWave(const PcmBuffer& buffer);

// Variable bit rate at `quality` (-0.1 .. 1.0). The stream's serial number is fixed, so the same
// music gives the same bytes. Throws std::runtime_error when the encoder refuses the format.
std::vector<u8> EncodeOggVorbis(const PcmBuffer& buffer, f32 quality);

}  // namespace DataGen
