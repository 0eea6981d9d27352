#pragma once
// What an element covers. Geometric shapes are signed distances (negative inside, in the
// shape's own units), which give smooth edges at any turn and scale; glows and texts supply
// their coverage directly.
#include <memory>
#include <vector>

#include "Geometry.h"

namespace PictureGen {

// The coverage of one element at a point of its own coordinates: its fill and its outline, 0..1.
class Coverage {
public:
    virtual ~Coverage() = default;
    // Where the element can cover anything, in its own coordinates.
    virtual Box Bounds() const = 0;
    // `pixels` is the number of canvas pixels one unit of the element spans.
    virtual void At(Vec2 p, f32 pixels, f32& fill, f32& outline) const = 0;
    // True when the outline lies under the fill (a text's rim); else it is drawn over it.
    virtual bool OutlineUnder() const { return false; }
};

class Shape {
public:
    virtual ~Shape() = default;
    virtual Box Bounds() const = 0;
    virtual f32 Distance(Vec2 p) const = 0;
};

// A rectangle with optionally rounded corners.
std::unique_ptr<Shape> MakeRect(Box box, f32 cornerRadius);
std::unique_ptr<Shape> MakeEllipse(Vec2 centre, f32 rx, f32 ry);
// A ring between two radii; with `from` < `to` (degrees clockwise from up) only that sector,
// with square ends, or as a stroke along the middle circle with round ends when `roundCaps`.
std::unique_ptr<Shape> MakeRing(Vec2 centre, f32 outer, f32 inner, f32 from, f32 to, bool sector, bool roundCaps);
// A line through the points, `width` wide, with round or square ends.
std::unique_ptr<Shape> MakePolyline(std::vector<Vec2> points, f32 width, bool roundCaps);
// Several lines: the ticks of a dial and the like.
std::unique_ptr<Shape> MakeLines(std::vector<std::pair<Vec2, Vec2>> lines, f32 width, bool roundCaps);
// A closed polygon (even-odd rule).
std::unique_ptr<Shape> MakePolygon(std::vector<Vec2> points);

// The coverage of a shape: a fill with edges `soft` pixels wide (1 = plain anti-aliasing), and
// an outline band `outlineWidth` pixels wide just inside the edge.
class ShapeCoverage : public Coverage {
public:
    ShapeCoverage(std::unique_ptr<Shape> shape, f32 soft, f32 outlineWidth)
        : m_pShape(std::move(shape)), m_Soft(soft), m_OutlineWidth(outlineWidth) {}
    Box Bounds() const override { return m_pShape->Bounds(); }
    void At(Vec2 p, f32 pixels, f32& fill, f32& outline) const override;

private:
    std::unique_ptr<Shape> m_pShape;
    f32 m_Soft;
    f32 m_OutlineWidth;
};

// A glow: full at the centre, fading smoothly to nothing at the radii.
class GlowCoverage : public Coverage {
public:
    GlowCoverage(Vec2 centre, f32 rx, f32 ry) : m_Centre(centre), m_Rx(rx), m_Ry(ry) {}
    Box Bounds() const override { return Box::Around(m_Centre, m_Rx, m_Ry); }
    void At(Vec2 p, f32 pixels, f32& fill, f32& outline) const override;

private:
    Vec2 m_Centre;
    f32 m_Rx, m_Ry;
};

}  // namespace PictureGen
