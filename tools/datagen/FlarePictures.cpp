#include "FlarePictures.h"

#include <algorithm>
#include <cmath>

namespace DataGen {

namespace {

f32 Gauss(f32 x, f32 width) { return std::exp(-(x / width) * (x / width)); }

// Brightness 0..1 at radius r (0 centre, 1 the picture's edge) and angle a.
f32 Brightness(FlareShape shape, f32 r, f32 a) {
    // Everything fades out before the edge, so the square's border never shows.
    const f32 edge = std::clamp((1.0f - r) / 0.3f, 0.0f, 1.0f);
    f32 v = 0;
    // A bright core with a short, faint halo, and a thin ring and rays: the sprite is drawn large
    // when a lamp is near the camera, so most of its square must stay clear for the track behind.
    if (shape == FlareShape::Glow) {
        v = 0.7f * Gauss(r, 0.1f) + 0.25f * Gauss(r, 0.28f);
    } else {
        const f32 ring = 0.5f * Gauss(r - 0.6f, 0.035f);
        const f32 rays = 0.6f * std::pow(std::fabs(std::cos(3.0f * a)), 120.0f) * std::exp(-r / 0.3f);
        const f32 halo = 0.05f * Gauss(r, 0.35f);
        v = ring + rays + halo;
    }
    return std::min(1.0f, v * edge * edge);
}

u8 FlareToByte(f32 v) { return u8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

Engine::Image DrawFlare(FlareShape shape, u32 size, f32 red, f32 green, f32 blue) {
    Engine::Image image;
    image.width = size;
    image.height = size;
    image.hasAlpha = true;
    image.rgba.assign(size_t(size) * size * 4, 0);
    constexpr int kSamples = 4;  // 4 × 4 samples a texel keep the thin ring and rays smooth
    const f32 half = f32(size) * 0.5f;
    for (u32 y = 0; y < size; ++y) {
        for (u32 x = 0; x < size; ++x) {
            f32 sum = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const f32 px = (f32(x) + (f32(sx) + 0.5f) / kSamples - half) / half;
                    const f32 py = (f32(y) + (f32(sy) + 0.5f) / kSamples - half) / half;
                    sum += Brightness(shape, std::sqrt(px * px + py * py), std::atan2(py, px));
                }
            }
            const f32 v = sum / (kSamples * kSamples);
            u8* out = &image.rgba[(size_t(y) * size + x) * 4];
            out[0] = FlareToByte(red * v);
            out[1] = FlareToByte(green * v);
            out[2] = FlareToByte(blue * v);
            out[3] = FlareToByte(v);
        }
    }
    return image;
}

}  // namespace DataGen
