#pragma once
// Where the four corners of a sprite land: the destination rectangle (a negative width or
// height mirrors it: its corners are taken as x and x + width as they come), turned by the
// angle (65536 units a turn, positive turns clockwise on the screen) about its pivot: the
// middle of the rectangle moved by `centre`. Centre (0, 0) spins a sprite about its middle.
#include <array>

#include "Engine/ValueTypes.h"

namespace Engine {

struct SpriteCorners {
    // Top left, top right, bottom left, bottom right of the source picture, in target pixels.
    std::array<cPointF, 4> points;
};

SpriteCorners ComputeSpriteCorners(const Rect2D<f32>& dst, s32 angle, cPointF centre);

}  // namespace Engine
