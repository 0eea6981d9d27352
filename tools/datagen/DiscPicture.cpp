#include <algorithm>
#include <cmath>

#include "Pictures.h"

namespace DataGen {

namespace {

struct Rgba {
    f32 r = 0, g = 0, b = 0, a = 0;
};

constexpr f32 kPi = 3.14159265358979f;

// A rainbow colour for a hue in [0, 1).
Rgba Hue(f32 h) {
    const f32 r = 0.5f + 0.5f * std::cos(2 * kPi * (h + 0.0f / 3));
    const f32 g = 0.5f + 0.5f * std::cos(2 * kPi * (h + 1.0f / 3));
    const f32 b = 0.5f + 0.5f * std::cos(2 * kPi * (h + 2.0f / 3));
    return {r, g, b, 1};
}

Rgba Mix(const Rgba& a, const Rgba& b, f32 t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The disc at a point given as radius (0 centre, 1 rim) and angle.
Rgba DiscColour(f32 radius, f32 angle) {
    constexpr f32 kHole = 0.14f, kHub = 0.30f, kDataStart = 0.34f, kRim = 0.98f;
    if (radius < kHole || radius > 1.0f) {
        return {};
    }
    if (radius < kHub) {
        // Clear plastic hub with a thin ring where the disc is clamped.
        const bool ring = radius > 0.22f && radius < 0.25f;
        return ring ? Rgba{0.85f, 0.87f, 0.92f, 0.9f} : Rgba{0.80f, 0.84f, 0.90f, 0.45f};
    }
    if (radius < kDataStart) {
        return {0.72f, 0.74f, 0.78f, 1};  // the mirror band inside the data area
    }
    if (radius > kRim) {
        return {0.55f, 0.57f, 0.62f, 1};  // rim edge
    }
    // Silver with the rainbow of the grooves: the colour runs around and slightly outwards,
    // and two bright fans of reflected light sit opposite each other.
    const Rgba silver{0.80f, 0.82f, 0.86f, 1};
    const Rgba rainbow = Hue(std::fmod(angle / (2 * kPi) * 2 + radius * 0.6f + 1.0f, 1.0f));
    const f32 sheen = std::pow(std::fabs(std::cos(angle - 0.8f)), 24.0f);
    const f32 glint = std::pow(std::fabs(std::cos(angle + 0.6f)), 60.0f) * 0.7f;
    Rgba c = Mix(silver, rainbow, 0.28f + 0.45f * sheen);
    c = Mix(c, Rgba{1, 1, 1, 1}, std::min(1.0f, 0.55f * sheen + glint));
    // Faint grooves: the brightness ripples with the radius.
    const f32 groove = 0.96f + 0.04f * std::sin(radius * 180.0f);
    return {c.r * groove, c.g * groove, c.b * groove, 1};
}

u8 ToByte(f32 v) { return u8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

Engine::Image DrawLoadingDisc(u32 size, u32 diameter) {
    Engine::Image image;
    image.width = size;
    image.height = size;
    image.hasAlpha = true;
    image.rgba.assign(size_t(size) * size * 4, 0);
    constexpr int kSamples = 4;  // 4 × 4 samples a texel smooth the edges
    const f32 half = f32(size) * 0.5f, radius = f32(std::min(diameter, size)) * 0.5f;
    for (u32 y = 0; y < size; ++y) {
        for (u32 x = 0; x < size; ++x) {
            Rgba sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const f32 px = (f32(x) + (f32(sx) + 0.5f) / kSamples - half) / radius;
                    const f32 py = (f32(y) + (f32(sy) + 0.5f) / kSamples - half) / radius;
                    const Rgba c = DiscColour(std::sqrt(px * px + py * py), std::atan2(py, px));
                    // Premultiply while averaging so that edge colours do not darken.
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            }
            u8* out = &image.rgba[(size_t(y) * size + x) * 4];
            if (sum.a > 0) {
                out[0] = ToByte(sum.r / sum.a);
                out[1] = ToByte(sum.g / sum.a);
                out[2] = ToByte(sum.b / sum.a);
            }
            out[3] = ToByte(sum.a / (kSamples * kSamples));
        }
    }
    return image;
}

}  // namespace DataGen
