#pragma once
// Points, boxes and the similarity transforms (move, turn, uniform scale) of the picture drawer.
// Coordinates are pixels with y growing downward; angles are degrees clockwise from "up", as the
// engine turns sprites.
#include <algorithm>
#include <cmath>

#include "Engine/Types.h"

namespace PictureGen {

constexpr f32 kPi = 3.14159265358979f;

struct Vec2 {
    f32 x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, f32 s) { return {a.x * s, a.y * s}; }
inline f32 Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline f32 Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

// The unit vector at `degrees` clockwise from up (up is (0, −1) on the screen).
inline Vec2 Direction(f32 degrees) {
    const f32 r = degrees * kPi / 180.0f;
    return {std::sin(r), -std::cos(r)};
}

// The angle of `v` in degrees clockwise from up, in (−180, 180].
inline f32 AngleOf(Vec2 v) { return std::atan2(v.x, -v.y) * 180.0f / kPi; }

struct Box {
    f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    static Box Around(Vec2 centre, f32 rx, f32 ry) { return {centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry}; }
    Box Grown(f32 by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    void Include(Vec2 p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
};

// canvas point = (a·x − b·y + tx, b·x + a·y + ty): a turn by an angle with a uniform scale s
// (a = s·cos, b = s·sin), then a move.
struct Transform {
    f32 a = 1, b = 0, tx = 0, ty = 0;

    static Transform Move(Vec2 by) { return {1, 0, by.x, by.y}; }
    // Turns by `degrees` clockwise and scales by `scale` about `pivot`.
    static Transform TurnAbout(Vec2 pivot, f32 degrees, f32 scale) {
        const f32 r = degrees * kPi / 180.0f;
        Transform t{scale * std::cos(r), scale * std::sin(r), 0, 0};
        const Vec2 moved = t.Apply(pivot);
        t.tx = pivot.x - moved.x;
        t.ty = pivot.y - moved.y;
        return t;
    }

    Vec2 Apply(Vec2 p) const { return {a * p.x - b * p.y + tx, b * p.x + a * p.y + ty}; }
    Vec2 Invert(Vec2 q) const {
        const f32 s2 = a * a + b * b;
        const f32 x = q.x - tx, y = q.y - ty;
        return {(a * x + b * y) / s2, (-b * x + a * y) / s2};
    }
    f32 Scale() const { return std::sqrt(a * a + b * b); }
    bool IsAxisAligned() const { return b == 0 && a > 0; }
    // This transform applied after `inner`.
    Transform After(const Transform& inner) const {
        const Vec2 t = Apply({inner.tx, inner.ty});
        return {a * inner.a - b * inner.b, a * inner.b + b * inner.a, t.x, t.y};
    }
    // The canvas box around a local box.
    Box Map(const Box& local) const {
        const Vec2 c0 = Apply({local.x0, local.y0});
        Box out{c0.x, c0.y, c0.x, c0.y};
        out.Include(Apply({local.x1, local.y0}));
        out.Include(Apply({local.x0, local.y1}));
        out.Include(Apply({local.x1, local.y1}));
        return out;
    }
};

}  // namespace PictureGen
