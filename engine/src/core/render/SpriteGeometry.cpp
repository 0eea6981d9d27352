/*
 * Turns the rectangle's corners about the pivot with one sine and cosine pair.
 */
#include "render/SpriteGeometry.h"

#include "Engine/Math.h"

namespace Engine {

SpriteCorners ComputeSpriteCorners(const Rect2D<f32>& dst, s32 angle, cPointF centre) {
    // For dst (10, 20, 40, 20) and centre (0, 0) the pivot is (30, 30); at angle 16384 the top
    // left corner lands on (40, 10).
    const f32 px = dst.x + dst.w * 0.5f + centre.x;
    const f32 py = dst.y + dst.h * 0.5f + centre.y;
    const f32 s = Math::Sin(angle);
    const f32 c = Math::Cos(angle);
    const cPointF corners[4] = {{dst.x, dst.y}, {dst.x + dst.w, dst.y}, {dst.x, dst.y + dst.h},
                                {dst.x + dst.w, dst.y + dst.h}};
    SpriteCorners out;
    for (int i = 0; i < 4; ++i) {
        const f32 dx = corners[i].x - px;
        const f32 dy = corners[i].y - py;
        // With y pointing down the screen, this turns clockwise for positive angles.
        out.points[i] = {px + dx * c - dy * s, py + dx * s + dy * c};
    }
    return out;
}

}  // namespace Engine
