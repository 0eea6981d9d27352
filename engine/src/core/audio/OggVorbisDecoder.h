#pragma once
// The "OggVorbis" decoder: libvorbisfile over a file's bytes in memory.
#include "audio/PcmDecoder.h"

namespace Engine::Audio {

// Null when the bytes are not an Ogg Vorbis stream of one or two channels.
std::unique_ptr<IPcmDecoder> OpenOggVorbisDecoder(std::vector<u8> bytes);

}  // namespace Engine::Audio
