#pragma once
// Sound files and decoders for the sound tests: a small WAVE reader registered as "Wave"
// (the game's own comes from the wave plug-in), Ogg files made with libvorbisenc, and
// position-coded sounds whose every frame tells where in the sound it came from.
#include <memory>
#include <vector>

#include "audio/Mixer.h"
#include "audio/PcmDecoder.h"

namespace AudioTest {

using Engine::Audio::IPcmDecoder;
using Engine::Audio::Mixer;

// A 16-bit PCM WAVE file of the interleaved samples.
std::vector<u8> MakeWave(s32 channels, s32 rate, const std::vector<s16>& samples);
// Reads 16-bit PCM WAVE files; null for anything else.
std::unique_ptr<IPcmDecoder> OpenWave(std::vector<u8> bytes);
void RegisterWaveDecoder();

// An Ogg Vorbis file of the interleaved samples.
std::vector<u8> EncodeOgg(s32 channels, s32 rate, const std::vector<s16>& samples);
std::vector<s16> Sine(s32 channels, s32 rate, s32 frames, double hz, s16 amplitude);

// Stereo frames whose left sample is frame % 16384 and right sample frame / 16384.
std::vector<s16> PositionCoded(s32 frames);
// Source positions of mixed stereo output played at full volume from a position-coded sound.
std::vector<s64> Positions(const std::vector<s16>& stereo);
std::vector<s16> Constant(s32 channels, s32 frames, s16 value);

// Mixes `frames` output frames and returns them (interleaved stereo).
std::vector<s16> MixFrames(Mixer& mixer, s32 frames);
bool IsSilent(const std::vector<s16>& stereo);

}  // namespace AudioTest
