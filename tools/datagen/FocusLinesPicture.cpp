#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Math.h"
#include "Pictures.h"

namespace DataGen {

namespace {

constexpr f32 kFocusLinesPi = 3.14159265358979f;

struct SpeedLine {
    f32 angle;      // direction from the frame's centre, radians
    f32 inner;      // where the line's point lies: 0 centre, 1 the frame's edge (ellipse)
    f32 halfWidth;  // half the line's angular width where it leaves the frame
};

std::vector<SpeedLine> MakeLines(u32 count, Engine::Math::CRandom& random) {
    std::vector<SpeedLine> lines(count);
    for (u32 i = 0; i < count; ++i) {
        // Spread evenly around the circle with some jitter, so that no side stays empty.
        const f32 slot = (f32(i) + random.GetFloat(0.1f, 0.9f)) / f32(count);
        lines[i] = {slot * 2 * kFocusLinesPi, random.GetFloat(0.45f, 0.85f), random.GetFloat(0.004f, 0.016f)};
    }
    return lines;
}

// Coverage of one texel by the lines (0..1).
f32 Coverage(const std::vector<SpeedLine>& lines, f32 dx, f32 dy, f32 halfW, f32 halfH) {
    const f32 radius = std::sqrt((dx / halfW) * (dx / halfW) + (dy / halfH) * (dy / halfH));
    const f32 angle = std::atan2(dy, dx) + (dy < 0 ? 2 * kFocusLinesPi : 0.0f);
    const f32 texelAngle = 1.0f / std::max(1.0f, std::sqrt(dx * dx + dy * dy));
    f32 cover = 0;
    for (const SpeedLine& line : lines) {
        if (radius <= line.inner) {
            continue;
        }
        f32 d = std::fabs(angle - line.angle);
        d = std::min(d, 2 * kFocusLinesPi - d);
        const f32 along = std::min(1.0f, (radius - line.inner) / (1.42f - line.inner));
        const f32 half = line.halfWidth * along;
        const f32 edge = std::clamp((half - d) / texelAngle + 0.5f, 0.0f, 1.0f);
        // Fade in from the point so that the lines grow out of nothing.
        cover = std::max(cover, edge * std::min(1.0f, along * 2.5f));
    }
    return cover;
}

}  // namespace

Engine::Image DrawFocusLines(u32 frameWidth, u32 frameHeight, u32 lineCount, u32 seed) {
    Engine::Image image;
    image.width = frameWidth * 2;
    image.height = frameHeight * 2;
    image.hasAlpha = true;
    image.rgba.assign(size_t(image.width) * image.height * 4, 255);
    Engine::Math::CRandom random(seed);
    const f32 halfW = f32(frameWidth) * 0.5f;
    const f32 halfH = f32(frameHeight) * 0.5f;
    for (u32 frame = 0; frame < 4; ++frame) {
        const std::vector<SpeedLine> lines = MakeLines(lineCount, random);
        const u32 x0 = (frame % 2) * frameWidth;
        const u32 y0 = (frame / 2) * frameHeight;
        for (u32 y = 0; y < frameHeight; ++y) {
            for (u32 x = 0; x < frameWidth; ++x) {
                const f32 cover = Coverage(lines, f32(x) + 0.5f - halfW, f32(y) + 0.5f - halfH, halfW, halfH);
                image.rgba[((size_t(y0 + y) * image.width) + x0 + x) * 4 + 3] = u8(cover * 255.0f + 0.5f);
            }
        }
    }
    return image;
}

}  // namespace DataGen
