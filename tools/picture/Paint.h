#pragma once
// What a shape is filled with: one colour, or a linear or radial gradient of colour stops.
#include <vector>

#include "Geometry.h"

namespace PictureGen {

// A colour with straight (not premultiplied) alpha, every channel 0..1.
struct Rgba {
    f32 r = 0, g = 0, b = 0, a = 0;
};

struct ColourStop {
    f32 at = 0;  // 0..1 along the gradient
    Rgba colour;
};

struct Paint {
    enum class Kind { Solid, Linear, Radial };
    Kind kind = Kind::Solid;
    Rgba colour;                     // Solid
    Vec2 from, to;                   // Linear: the line the stops run along
    Vec2 centre;                     // Radial
    f32 radius = 1;                  // Radial: where the last stop sits
    std::vector<ColourStop> stops;   // Linear and Radial, sorted by `at`

    static Paint Solid(Rgba colour) {
        Paint p;
        p.colour = colour;
        return p;
    }
    // The colour at a point in the shape's own coordinates.
    Rgba At(Vec2 p) const;
};

}  // namespace PictureGen
