// The plug-in's one export: the engine makes a wave decoder for every ".wav" it plays.
#include <new>

#include "cWaveDecoder.h"

extern "C" VANT_PLUGIN_EXPORT Engine::ISoundStreamDecoder* CreateSoundStreamDecoder() {
    return new (std::nothrow) cWaveDecoder();
}
