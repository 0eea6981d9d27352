/*
 * Finds a paint's colour at a point: a gradient turns the point into a position t along its stops,
 * then mixes the two stops around t. A gradient needs at least one stop, and positions outside the
 * stops take the nearest end's colour.
 */
#include "Paint.h"

namespace PictureGen {

namespace {

// Stops are mixed premultiplied, so that a stop fading to transparent keeps its colour.
Rgba Mix(const Rgba& p, const Rgba& q, f32 t) {
    const f32 a = p.a + (q.a - p.a) * t;
    if (a <= 0) {
        return {};
    }
    // Halfway from opaque red to transparent black, a is 0.5 and red is (1 + (0 − 1) × 0.5) / 0.5
    // = 1, so the red does not darken.
    const auto channel = [&](f32 u, f32 v) { return (u * p.a + (v * q.a - u * p.a) * t) / a; };
    return {channel(p.r, q.r), channel(p.g, q.g), channel(p.b, q.b), a};
}

Rgba AlongStops(const std::vector<ColourStop>& stops, f32 t) {
    if (t <= stops.front().at) {
        return stops.front().colour;
    }
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].at) {
            const f32 span = stops[i].at - stops[i - 1].at;
            return Mix(stops[i - 1].colour, stops[i].colour, span > 0 ? (t - stops[i - 1].at) / span : 1.0f);
        }
    }
    return stops.back().colour;
}

}  // namespace

Rgba Paint::At(Vec2 p) const {
    switch (kind) {
        case Kind::Solid:
            return colour;
        case Kind::Linear: {
            const Vec2 d = to - from;
            const f32 len2 = Dot(d, d);
            // Projects p onto the line: from (0, 0) to (10, 0), the point (5, 7) gives 50 / 100 =
            // 0.5.
            return AlongStops(stops, len2 > 0 ? Dot(p - from, d) / len2 : 0.0f);
        }
        case Kind::Radial:
            return AlongStops(stops, Length(p - centre) / radius);
    }
    return colour;
}

}  // namespace PictureGen
