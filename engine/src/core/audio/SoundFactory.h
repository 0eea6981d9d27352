#pragma once
// Creation of sound effects and streams from the game's files, shared by every backend.
// The file is read through the file access, relative to the calling thread's current folder
// (the loader thread sets it before each request). Any failure gives null and no message:
// the game allows sounds to be missing.
#include <memory>

#include "audio/Mixer.h"
#include "Engine/IFileAccess.h"
#include "Engine/ISound.h"

namespace Engine::Audio {

// Decodes the whole file once (decoder chosen by the file's extension); `channels` voices.
ISoundEffect* CreateSoundEffectFromFile(IFileAccess* files, const std::shared_ptr<Mixer>& mixer,
                                        const char* file, s32 channels);

// Keeps the file's bytes and its decoder and decodes while playing. `decoder` names the decoder
// ("OggVorbis"); when empty or null the file's extension chooses.
IAudioStream* CreateAudioStreamFromFile(IFileAccess* files, const std::shared_ptr<Mixer>& mixer,
                                        const char* file, const char* decoder);

}  // namespace Engine::Audio
