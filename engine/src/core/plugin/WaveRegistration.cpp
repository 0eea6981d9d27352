// The engine's own wave decoding goes through the plug-in beside the program.
#include "plugin/WavePcmDecoder.h"

namespace Engine::Plugin {

std::unique_ptr<Audio::IPcmDecoder> CreateWaveFromDefaultHost(std::vector<u8> bytes) {
    return CreateWavePcmDecoder(PluginHost::Default(), std::move(bytes));
}

}  // namespace Engine::Plugin
