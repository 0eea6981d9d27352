#pragma once
// Value types that cross the boundary between the game and the engine:
// colours, points, rectangles and the render setting for texture and model loads.
#include "Engine/Types.h"

// One 32-bit colour, stored blue, green, red, alpha so that as a little-endian word it reads 0xAARRGGBB.
struct cArgbColor {
    u8 b, g, r, a;

    cArgbColor() = default;  // left unset: members assigned before use
    cArgbColor(u8 red, u8 green, u8 blue, u8 alpha) : b(blue), g(green), r(red), a(alpha) {}
    explicit cArgbColor(u32 argb)
        : b(u8(argb)), g(u8(argb >> 8)), r(u8(argb >> 16)), a(u8(argb >> 24)) {}

    u32 GetARGB() const { return (u32(a) << 24) | (u32(r) << 16) | (u32(g) << 8) | u32(b); }
    bool operator==(const cArgbColor& o) const { return GetARGB() == o.GetARGB(); }
};
static_assert(sizeof(cArgbColor) == 4);

struct cPointI {
    s32 x, y;
    cPointI() = default;
    cPointI(s32 px, s32 py) : x(px), y(py) {}
    bool operator==(const cPointI&) const = default;
};

struct cPointF {
    f32 x, y;
    cPointF() = default;  // left unset
    cPointF(f32 px, f32 py) : x(px), y(py) {}
    static cPointF FromInt(const cPointI& p) { return cPointF(f32(p.x), f32(p.y)); }
    bool operator==(const cPointF&) const = default;
};

namespace Engine {

// Rectangle (x, y, width, height), never two corners; float and integer forms.
template <typename T>
struct Rect2D {
    T x, y, w, h;

    Rect2D() = default;
    Rect2D(T px, T py, T pw, T ph) : x(px), y(py), w(pw), h(ph) {}
    template <typename U>
    explicit Rect2D(const Rect2D<U>& o) : x(T(o.x)), y(T(o.y)), w(T(o.w)), h(T(o.h)) {}

    void Set(T px, T py, T pw, T ph) { x = px; y = py; w = pw; h = ph; }

    // This rectangle becomes `base` scaled by v about its centre (integer centre, truncated sizes).
    void SetScaled(const Rect2D& base, f32 v) {
        const T cx = base.x + base.w / 2;
        const T cy = base.y + base.h / 2;
        w = T(base.w * v);
        h = T(base.h * v);
        x = cx - T(w * 0.5f);
        y = cy - T(h * 0.5f);
    }
    bool operator==(const Rect2D&) const = default;
};

}  // namespace Engine

using Engine::Rect2D;

// Render setting handed to the renderer before it creates textures or models.
struct cRenderParam {
    s32 m_nMode;
    cArgbColor m_Color;
    s32 m_nField2;
    s32 m_nField3;

    cRenderParam() : m_nMode(1), m_Color(0u), m_nField2(0), m_nField3(0) {}
    ~cRenderParam() {}
    void SetKind(s32 mode) { m_nMode = mode; }
    void SetColor(cArgbColor color) { m_Color = color; }
    void SetField2(s32 v) { m_nField2 = v; }
    cRenderParam& SetField3(s32 v) { m_nField3 = v; return *this; }
};
static_assert(sizeof(cRenderParam) == 16);
