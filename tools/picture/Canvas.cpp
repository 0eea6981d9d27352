/*
 * Keeps a picture as premultiplied floats, blends coloured pixels into it and hands it out as
 * straight colour. Colours are multiplied by their alpha on the way in, by the constructor and
 * Put, and divided by it on the way out, in Get and ToImage. Coordinates are not checked against
 * the size, so callers must clip first.
 */
#include "Canvas.h"

#include <algorithm>

namespace PictureGen {

Canvas::Canvas(u32 width, u32 height, const Rgba& background) : m_Width(width), m_Height(height) {
    m_Pixels.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < m_Pixels.size(); i += 4) {
        m_Pixels[i] = background.r * background.a;
        m_Pixels[i + 1] = background.g * background.a;
        m_Pixels[i + 2] = background.b * background.a;
        m_Pixels[i + 3] = background.a;
    }
}

void Canvas::Put(u32 x, u32 y, const Rgba& colour, f32 coverage, Blend blend) {
    f32* p = &m_Pixels[(size_t(y) * m_Width + x) * 4];
    const f32 a = std::clamp(colour.a * coverage, 0.0f, 1.0f);
    if (a <= 0) {
        return;
    }
    // Half-covered opaque white put over opaque black gives 1 × 0.5 + 0 × 0.5 = 0.5 in each colour
    // channel and alpha 0.5 + 1 × 0.5 = 1.
    switch (blend) {
        case Blend::Over:
            p[0] = colour.r * a + p[0] * (1 - a);
            p[1] = colour.g * a + p[1] * (1 - a);
            p[2] = colour.b * a + p[2] * (1 - a);
            p[3] = a + p[3] * (1 - a);
            break;
        case Blend::Add:
            p[0] = std::min(1.0f, p[0] + colour.r * a);
            p[1] = std::min(1.0f, p[1] + colour.g * a);
            p[2] = std::min(1.0f, p[2] + colour.b * a);
            p[3] = std::min(1.0f, p[3] + a);
            break;
        case Blend::Erase:
            // Scaling all four channels alike keeps the straight colour of what remains; the
            // eraser's own r, g and b play no part.
            for (int i = 0; i < 4; ++i) {
                p[i] *= 1 - a;
            }
            break;
    }
}

Rgba Canvas::Get(u32 x, u32 y) const {
    const f32* p = &m_Pixels[(size_t(y) * m_Width + x) * 4];
    if (p[3] <= 0) {
        return {};
    }
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

Engine::Image Canvas::ToImage() const {
    // Adding 0.5 before the cut to u8 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    const auto byte = [](f32 v) { return u8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    Engine::Image image;
    image.width = m_Width;
    image.height = m_Height;
    image.hasAlpha = true;
    image.rgba.resize(m_Pixels.size());
    for (size_t i = 0; i < m_Pixels.size(); i += 4) {
        const f32* p = &m_Pixels[i];
        const f32 a = p[3];
        for (int c = 0; c < 3; ++c) {
            image.rgba[i + c] = a > 0 ? byte(p[c] / a) : 0;
        }
        image.rgba[i + 3] = byte(a);
    }
    return image;
}

}  // namespace PictureGen
