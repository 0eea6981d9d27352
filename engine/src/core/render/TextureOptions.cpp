/*
 * Turns a render setting into texture options, applies the colour key to pixels, and keeps one
 * setting per thread in a map behind a mutex.
 */
#include "render/TextureOptions.h"

namespace Engine {

TextureOptions TextureOptions::FromParam(const cRenderParam& param) {
    TextureOptions options;
    options.mode = (param.m_nMode >= 1 && param.m_nMode <= 3) ? param.m_nMode : 1;
    options.colourKey = param.m_Color;
    return options;
}

void ApplyColourKey(Image& image, cArgbColor key) {
    // Stops before an incomplete last pixel: 10 bytes give pixels at 0 and 4 only.
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        u8* p = &image.rgba[i];
        if (p[0] == key.r && p[1] == key.g && p[2] == key.b) {
            p[3] = 0;
        }
    }
}

void TextureOptionsByThread::Set(const cRenderParam& param) {
    std::lock_guard lock(m_Mutex);
    m_Params[std::this_thread::get_id()] = param;
}

cRenderParam TextureOptionsByThread::GetParam() const {
    std::lock_guard lock(m_Mutex);
    const auto it = m_Params.find(std::this_thread::get_id());
    // Returned by value, so the caller holds no reference into the map once the lock is gone.
    return it == m_Params.end() ? cRenderParam() : it->second;
}

TextureOptions TextureOptionsByThread::Get() const { return TextureOptions::FromParam(GetParam()); }

}  // namespace Engine
