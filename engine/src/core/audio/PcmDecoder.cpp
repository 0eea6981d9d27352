/*
 * Keeps a table from decoder names to factories and makes decoders from it. A caller gets a name
 * from the file's extension or brings its own, then passes it to CreateDecoder with the bytes. The
 * table is shared by all threads and touched only under its lock.
 */
#include "audio/PcmDecoder.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "audio/OggVorbisDecoder.h"
#include "plugin/WavePcmDecoder.h"

namespace Engine::Audio {

namespace {

// The loader thread looks decoders up while the start-up code may still register plug-in ones.
struct Registry {
    std::mutex mutex;
    std::map<std::string, DecoderFactory> factories{{"OggVorbis", &OpenOggVorbisDecoder},
                                                    {"Wave", &Plugin::CreateWaveFromDefaultHost}};
};

Registry& GetRegistry() {
    // Built on first use, and C++ makes that safe when two threads arrive together.
    static Registry registry;
    return registry;
}

std::string LowerAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

void RegisterDecoder(const std::string& name, DecoderFactory factory) {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    if (factory) {
        // A second registration under a name replaces the first, built-in ones included; a null
        // factory removes the name.
        registry.factories[name] = factory;
    } else {
        registry.factories.erase(name);
    }
}

std::unique_ptr<IPcmDecoder> CreateDecoder(const std::string& name, std::vector<u8> bytes) {
    DecoderFactory factory = nullptr;
    {
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.mutex);
        const auto it = registry.factories.find(name);
        if (it == registry.factories.end()) {
            return nullptr;
        }
        // Copied out so that the factory runs after the lock is released and a slow open holds up
        // no other lookup.
        factory = it->second;
    }
    return factory(std::move(bytes));
}

std::string DecoderNameForFile(const std::string& file) {
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos) {
        return {};
    }
    // The dot stays in the extension: "Theme.OGG" gives ".ogg".
    const std::string extension = LowerAscii(file.substr(dot));
    if (extension == ".ogg") {
        return "OggVorbis";
    }
    if (extension == ".wav") {
        return "Wave";
    }
    return {};
}

}  // namespace Engine::Audio
