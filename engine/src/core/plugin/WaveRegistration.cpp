// Kept apart from the decoder so that only a program that registers it needs the registry.
#include "plugin/WavePcmDecoder.h"

namespace Engine::Plugin {

namespace {

std::unique_ptr<Audio::IPcmDecoder> CreateFromDefaultHost(std::vector<u8> bytes) {
    return CreateWavePcmDecoder(PluginHost::Default(), std::move(bytes));
}

}  // namespace

bool RegisterWaveDecoder() {
    if (!PluginHost::Default().HasSoundDecoder()) return false;
    Audio::RegisterDecoder("Wave", &CreateFromDefaultHost);
    return true;
}

}  // namespace Engine::Plugin
