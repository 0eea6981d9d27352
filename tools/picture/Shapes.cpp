/*
 * Turns geometric outlines into per-pixel coverage. The Make functions build the private shape
 * classes, whose Distance tells how far a point lies from the edge, negative inside.
 * ShapeCoverage::At scales that to canvas pixels and sends it through EdgeCoverage for the fill
 * and the outline band. Where a shape has parts, a minimum of distances joins them and a maximum
 * keeps their overlap. The glow needs no distance and computes its fill straight from the
 * position.
 */
#include "Shapes.h"

#include <limits>

namespace PictureGen {

namespace {

f32 SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const f32 len2 = Dot(ab, ab);
    // t is where p projects on the segment, 0 at a and 1 at b; the clamp makes points past an end
    // measure to that end. From (0, 0) to (10, 0), the point (13, 4) gives 1.3, held to 1, and a
    // distance of 5. A zero-length segment takes t = 0 to avoid dividing by zero.
    const f32 t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return Length(p - (a + ab * t));
}

// Distance to a segment drawn `width` wide with square ends flush with its end points.
f32 SquareSegmentDistance(Vec2 p, Vec2 a, Vec2 b, f32 width) {
    const Vec2 ab = b - a;
    const f32 len = Length(ab);
    if (len <= 0) {
        return Length(p - a) - width / 2;
    }
    const Vec2 u = ab * (1 / len);
    const Vec2 d = p - (a + b) * 0.5f;
    // In the segment's own frame, q is how far the point lies past the end and past the side. For
    // (0, 0) to (10, 0) and width 2, the point (13, 0) gives q = (3, -1) and distance 3, where a
    // round end would give 2.
    const Vec2 q{std::fabs(Dot(d, u)) - len / 2, std::fabs(d.x * -u.y + d.y * u.x) - width / 2};
    return Length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)}) + std::min(std::max(q.x, q.y), 0.0f);
}

class RectShape : public Shape {
public:
    RectShape(Box box, f32 radius) : m_Box(box) {
        // A radius of 8 on a 20 by 10 box is cut to 5, so that half in Distance can't go negative.
        // The box corners must be in order, as std::clamp needs its bounds to be.
        m_Radius = std::clamp(radius, 0.0f, std::min(box.x1 - box.x0, box.y1 - box.y0) / 2);
    }
    Box Bounds() const override { return m_Box; }
    f32 Distance(Vec2 p) const override {
        const Vec2 centre{(m_Box.x0 + m_Box.x1) / 2, (m_Box.y0 + m_Box.y1) / 2};
        const Vec2 half{(m_Box.x1 - m_Box.x0) / 2 - m_Radius, (m_Box.y1 - m_Box.y0) / 2 - m_Radius};
        const Vec2 q{std::fabs(p.x - centre.x) - half.x, std::fabs(p.y - centre.y) - half.y};
        return Length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)}) + std::min(std::max(q.x, q.y), 0.0f) - m_Radius;
    }

private:
    Box m_Box;
    f32 m_Radius;
};

class EllipseShape : public Shape {
public:
    EllipseShape(Vec2 centre, f32 rx, f32 ry) : m_Centre(centre), m_Rx(rx), m_Ry(ry) {}
    Box Bounds() const override { return Box::Around(m_Centre, m_Rx, m_Ry); }
    f32 Distance(Vec2 p) const override {
        const Vec2 d = p - m_Centre;
        if (m_Rx == m_Ry) {
            return Length(d) - m_Rx;
        }
        // The implicit function divided by its gradient: exact on the edge, close near it.
        const Vec2 n{d.x / m_Rx, d.y / m_Ry};
        const f32 k = Length(n);
        // At the centre the quotient below would be 0 / 0; the nearest edge is at the smaller
        // radius.
        if (k <= 0) {
            return -std::min(m_Rx, m_Ry);
        }
        const Vec2 g{d.x / (m_Rx * m_Rx), d.y / (m_Ry * m_Ry)};
        // With radii 10 and 5, a point 6 units from the centre along y has k = 1.2 and a g of
        // length 0.24, giving 0.2 * 1.2 / 0.24 = 1.
        return (k - 1) * k / Length(g);
    }

private:
    Vec2 m_Centre;
    f32 m_Rx, m_Ry;
};

class RingShape : public Shape {
public:
    RingShape(Vec2 centre, f32 outer, f32 inner, f32 from, f32 to, bool sector, bool roundCaps)
        : m_Centre(centre), m_Outer(outer), m_Inner(inner), m_From(from), m_Span(to - from), m_Sector(sector),
          m_RoundCaps(roundCaps) {}
    // The whole circle's box even for a sector; round caps fit too, since they reach no further
    // out than m_Outer.
    Box Bounds() const override { return Box::Around(m_Centre, m_Outer, m_Outer); }
    f32 Distance(Vec2 p) const override {
        const Vec2 d = p - m_Centre;
        const f32 middle = (m_Outer + m_Inner) / 2, half = (m_Outer - m_Inner) / 2;
        const f32 band = std::fabs(Length(d) - middle) - half;
        if (!m_Sector) {
            return band;
        }
        const bool inside = InSpan(AngleOf(d));
        if (m_RoundCaps) {
            // A stroke along the middle circle: beyond the span, the distance to its end points.
            if (inside) {
                return band;
            }
            const f32 toStart = Length(d - Direction(m_From) * middle);
            const f32 toEnd = Length(d - Direction(m_From + m_Span) * middle);
            return std::min(toStart, toEnd) - half;
        }
        // The band cut by the two rays that bound the sector.
        const f32 toRays = std::min(RayDistance(d, Direction(m_From)), RayDistance(d, Direction(m_From + m_Span)));
        // Inside the span the distance to the rays counts as negative, so the maximum is below 0
        // just where band and sector overlap, also for spans over 180 degrees.
        return std::max(band, inside ? -toRays : toRays);
    }

private:
    bool InSpan(f32 angle) const {
        // fmod keeps the sign of its argument, so a negative offset is moved up one turn. With
        // m_From 350 and m_Span 20, angle 5 gives -345, then 15, which is inside.
        f32 offset = std::fmod(angle - m_From, 360.0f);
        if (offset < 0) {
            offset += 360.0f;
        }
        return offset <= m_Span;
    }
    static f32 RayDistance(Vec2 d, Vec2 u) {
        const f32 t = std::max(0.0f, Dot(d, u));
        return Length(d - u * t);
    }

    Vec2 m_Centre;
    f32 m_Outer, m_Inner, m_From, m_Span;
    bool m_Sector, m_RoundCaps;
};

class LinesShape : public Shape {
public:
    LinesShape(std::vector<std::pair<Vec2, Vec2>> lines, f32 width, bool roundCaps)
        : m_Lines(std::move(lines)), m_Width(width), m_RoundCaps(roundCaps) {}
    Box Bounds() const override {
        // Starts from a real point so that the origin isn't pulled into the box; there must be at
        // least one line.
        Box box{m_Lines[0].first.x, m_Lines[0].first.y, m_Lines[0].first.x, m_Lines[0].first.y};
        for (const auto& [a, b] : m_Lines) {
            box.Include(a);
            box.Include(b);
        }
        return box.Grown(m_Width / 2);
    }
    f32 Distance(Vec2 p) const override {
        f32 best = std::numeric_limits<f32>::max();
        for (const auto& [a, b] : m_Lines) {
            const f32 d = m_RoundCaps ? SegmentDistance(p, a, b) - m_Width / 2 : SquareSegmentDistance(p, a, b, m_Width);
            best = std::min(best, d);
        }
        return best;
    }

private:
    std::vector<std::pair<Vec2, Vec2>> m_Lines;
    f32 m_Width;
    bool m_RoundCaps;
};

class PolygonShape : public Shape {
public:
    explicit PolygonShape(std::vector<Vec2> points) : m_Points(std::move(points)) {}
    Box Bounds() const override {
        Box box{m_Points[0].x, m_Points[0].y, m_Points[0].x, m_Points[0].y};
        for (const Vec2& p : m_Points) {
            box.Include(p);
        }
        return box;
    }
    f32 Distance(Vec2 p) const override {
        f32 best = std::numeric_limits<f32>::max();
        bool inside = false;
        for (size_t i = 0, j = m_Points.size() - 1; i < m_Points.size(); j = i++) {
            const Vec2 a = m_Points[j], b = m_Points[i];
            best = std::min(best, SegmentDistance(p, a, b));
            // Counts the edges crossed by a ray from p towards greater x; an odd count means
            // inside. The two > tests must differ, which skips level edges and so keeps a.y - b.y
            // from being 0.
            if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) {
                inside = !inside;
            }
        }
        return inside ? -best : best;
    }

private:
    std::vector<Vec2> m_Points;
};

// Coverage of a pixel whose centre lies `d` pixels outside an edge, the edge ramp `soft` wide.
f32 EdgeCoverage(f32 d, f32 soft) {
    // soft must be above 0. At soft 1 the edge itself gives 0.5, and half a pixel either way gives
    // 1 or 0. Wider ramps are eased: soft 4 and d = 1 give t = 0.25 and coverage 0.156.
    const f32 t = std::clamp(0.5f - d / soft, 0.0f, 1.0f);
    return soft > 1 ? t * t * (3 - 2 * t) : t;
}

}  // namespace

std::unique_ptr<Shape> MakeRect(Box box, f32 cornerRadius) { return std::make_unique<RectShape>(box, cornerRadius); }

std::unique_ptr<Shape> MakeEllipse(Vec2 centre, f32 rx, f32 ry) { return std::make_unique<EllipseShape>(centre, rx, ry); }

std::unique_ptr<Shape> MakeRing(Vec2 centre, f32 outer, f32 inner, f32 from, f32 to, bool sector, bool roundCaps) {
    return std::make_unique<RingShape>(centre, outer, inner, from, to, sector, roundCaps);
}

std::unique_ptr<Shape> MakePolyline(std::vector<Vec2> points, f32 width, bool roundCaps) {
    // At least two points are needed: fewer give no line, and Bounds reads the first one.
    std::vector<std::pair<Vec2, Vec2>> lines;
    for (size_t i = 1; i < points.size(); ++i) {
        lines.emplace_back(points[i - 1], points[i]);
    }
    return MakeLines(std::move(lines), width, roundCaps);
}

std::unique_ptr<Shape> MakeLines(std::vector<std::pair<Vec2, Vec2>> lines, f32 width, bool roundCaps) {
    return std::make_unique<LinesShape>(std::move(lines), width, roundCaps);
}

std::unique_ptr<Shape> MakePolygon(std::vector<Vec2> points) { return std::make_unique<PolygonShape>(std::move(points)); }

void ShapeCoverage::At(Vec2 p, f32 pixels, f32& fill, f32& outline) const {
    // Measured in canvas pixels, so softness and outline width don't change with scale. With
    // outline width 3 and soft 1, d = -1 gives max(-1, -2) and a full outline; d = -5 gives
    // max(-5, 2) and none.
    const f32 d = m_pShape->Distance(p) * pixels;
    fill = EdgeCoverage(d, m_Soft);
    // The outline band runs from the edge inward by its width.
    outline = m_OutlineWidth > 0 ? EdgeCoverage(std::max(d, -d - m_OutlineWidth), m_Soft) : 0.0f;
}

void GlowCoverage::At(Vec2 p, f32 /*pixels*/, f32& fill, f32& outline) const {
    const Vec2 d{(p.x - m_Centre.x) / m_Rx, (p.y - m_Centre.y) / m_Ry};
    const f32 t2 = Dot(d, d);
    // Value and slope both reach 0 at the radii, so no rim shows. Halfway out, t2 is 0.25 and the
    // fill 0.5625.
    fill = t2 < 1 ? (1 - t2) * (1 - t2) : 0.0f;
    outline = 0;
}

}  // namespace PictureGen
