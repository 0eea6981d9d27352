#pragma once
// What the render setting handed to SetTextureLoadOptions means in our engine, and where each
// thread's setting is kept.
//
// mode 1: a picture for 2D drawing: smooth (bilinear) sampling, no mip maps.
// mode 2: as mode 1 (start-up passes it with the loading disc's colour key).
// mode 3: a texture for models: smooth sampling with mip maps (the resource loader's default).
// Any other mode loads as mode 1.
// colour: when any of its four bytes is non-zero, a transparent colour key: every pixel whose
// red, green and blue equal the colour's becomes fully transparent (alpha 0); the key's own
// alpha byte is not compared. Zero means no key. The key applies in every mode.
// The two further values of the setting are accepted and have no effect.
#include <mutex>
#include <thread>
#include <unordered_map>

#include "image/Image.h"
#include "Engine/ValueTypes.h"

namespace Engine {

struct TextureOptions {
    s32 mode = 1;
    cArgbColor colourKey{0u};

    static TextureOptions FromParam(const cRenderParam& param);
    bool HasColourKey() const { return colourKey.GetARGB() != 0; }
    bool WantsMipMaps() const { return mode == 3; }
};

// Clears the alpha of every pixel that matches the key's red, green and blue.
void ApplyColourKey(Image& image, cArgbColor key);

// The setting of each thread: the loader thread sets its own before every request while the
// main thread may load with another, and neither sees the other's.
class TextureOptionsByThread {
public:
    void Set(const cRenderParam& param);
    // The calling thread's setting; {mode 1, no key} until it sets one.
    TextureOptions Get() const;
    cRenderParam GetParam() const;

private:
    mutable std::mutex m_Mutex;
    std::unordered_map<std::thread::id, cRenderParam> m_Params;
};

}  // namespace Engine
