// Boxes, segments, planes and rectangles with answers worked out by hand.
#include <climits>
#include <string>
#include <vector>

#include "Engine/Collision.h"
#include "MathTestUtil.h"

using namespace Engine::Collision;
using Engine::Math::Matrix;
using mathtest::Near;

namespace {

// Checks points and segments against boxes, segments against planes, and points against
// rectangles, with touching counted as a hit. A box gets its corners and a first matrix from
// CreateBox and can be moved further by Transform; the hit tests and the world bounds must follow
// both. For a turned box those bounds are only an enclosing frame, so a point can lie within them
// and still miss the box.
CBox UnitBox() {
    CBox box;
    box.CreateBox({-1, -1, -1}, {1, 1, 1}, Matrix());
    return box;
}

void ExpectBounds(const CBox& b, Vector3D mn, Vector3D mx) {
    EXPECT_TRUE(Near({b.m_fMinX, b.m_fMinY, b.m_fMinZ}, mn));
    EXPECT_TRUE(Near({b.m_fMaxX, b.m_fMaxY, b.m_fMaxZ}, mx));
}

TEST(EngineBox, BoundsFollowCreateAndTransform) {
    CBox box = UnitBox();
    ExpectBounds(box, {-1, -1, -1}, {1, 1, 1});
    box.Transform(Matrix::GetTranslation(10, 0, 0));
    ExpectBounds(box, {9, -1, -1}, {11, 1, 1});

    // Box space × creation matrix × transform: the long x side turns to -z, then moves by +5 z.
    CBox turned;
    turned.CreateBox({0, 0, 0}, {2, 1, 1}, Matrix::GetRotationY(16384));
    turned.Transform(Matrix::GetTranslation(0, 0, 5));
    ExpectBounds(turned, {0, 0, 3}, {1, 1, 5});
    // Corner 1 is (2, 0, 0) in box space: it turns to (0, 0, -2) and moves to (0, 0, 3). Corner 7,
    // at (2, 1, 1), ends at (1, 1, 3) in the same way.
    EXPECT_TRUE(Near(turned.GetCorner(1), {0, 0, 3}));  // max x, min y, min z
    EXPECT_TRUE(Near(turned.GetCorner(7), {1, 1, 3}));
}

TEST(EngineBox, PointInsideIncludesTheSurface) {
    CBox box = UnitBox();
    // The box now spans x from 9 to 11, so the origin, inside before the move, must miss.
    box.Transform(Matrix::GetTranslation(10, 0, 0));
    struct Case { Vector3D p; bool inside; };
    const std::vector<Case> cases = {
        {{10, 0, 0}, true}, {{11, 1, 1}, true}, {{9, -1, 0.5f}, true},
        {{11.01f, 0, 0}, false}, {{10, 1.01f, 0}, false}, {{0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Point_Box_3D(c.p, box), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
}

TEST(EngineBox, RotatedBoxIsTestedInItsOwnSpace) {
    // A long thin box turned 45 degrees: its long side runs along (1, 0, -1).
    CBox box;
    box.CreateBox({-2, -0.5f, -0.5f}, {2, 0.5f, 0.5f}, Matrix::GetRotationY(8192));
    // This point lies 1.41 along the long side, within its half length of 2. The next one lies
    // 1.41 across it, where the box reaches only 0.5, although the world bounds extend to about
    // 1.77 in x and z.
    EXPECT_TRUE(Point_Box_3D({1, 0, -1}, box));
    EXPECT_FALSE(Point_Box_3D({1, 0, 1}, box));  // inside the world bounds, outside the box
    EXPECT_LT(box.m_fMinX, 1.0f);
    EXPECT_GT(box.m_fMaxZ, 1.0f);
    EXPECT_TRUE(Line_Box_3D({{1, -5, -1}, {1, 5, -1}}, box));
    EXPECT_FALSE(Line_Box_3D({{1, -5, 1}, {1, 5, 1}}, box));
}

TEST(EngineBox, SegmentAgainstAxisBox) {
    const CBox box = UnitBox();
    struct Case { std::string name; Vector3D a, b; bool hit; };
    // A segment ends at its end points, so one stopping at x = -1.5 misses, and one of zero length
    // acts as a point. The corner case passes through (1, 1, 1) halfway; its shifted twin passes
    // (1.01, 1.01, 1) and misses by 0.01.
    const std::vector<Case> cases = {
        {"through", {-5, 0, 0}, {5, 0, 0}, true},
        {"through backwards", {5, 0.5f, 0.5f}, {-5, -0.5f, 0}, true},
        {"diagonal through", {-3, -3, -3}, {3, 3, 3}, true},
        {"misses above", {-5, 2, 0}, {5, 2, 0}, false},
        {"stops short", {-5, 0, 0}, {-1.5f, 0, 0}, false},
        {"starts past", {1.5f, 0, 0}, {5, 0, 0}, false},
        {"ends on the face", {-5, 0, 0}, {-1, 0, 0}, true},
        {"grazes an edge", {-5, 1, 1}, {5, 1, 1}, true},
        {"slides along a face", {-5, 1, 0}, {5, 1, 0}, true},
        {"touches a corner only", {0, 2, 1}, {2, 0, 1}, true},
        {"passes just outside an edge", {-5, 1.01f, 1.01f}, {5, 1.01f, 1.01f}, false},
        {"passes just outside a corner", {0, 2.02f, 1}, {2.02f, 0, 1}, false},
        {"entirely inside", {-0.5f, 0, 0}, {0.5f, 0.2f, 0}, true},
        {"a point inside", {0, 0, 0}, {0, 0, 0}, true},
        {"a point outside", {3, 0, 0}, {3, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Line_Box_3D({c.a, c.b}, box), c.hit) << c.name;
    }
}

TEST(EngineBox, FarAwayRotatedBoxKeepsItsEdges) {
    CBox box;
    box.CreateBox({-1, -1, -1}, {1, 1, 1}, Matrix::GetRotationY(5461));
    // At coordinates around 5000 floats are about 0.0005 apart, so computed corners are slightly
    // off. The box's own edge must still hit, while a segment 0.01 below it must miss, which
    // limits any tolerance from both sides.
    box.Transform(Matrix::GetTranslation(5000, 10, -3000));
    // The bottom front edge, from corner 0 to corner 1, exactly and a little outside it.
    const Vector3D c0 = box.GetCorner(0), c1 = box.GetCorner(1);
    EXPECT_TRUE(Line_Box_3D({c0, c1}, box));
    EXPECT_TRUE(Point_Box_3D(c0, box));
    EXPECT_TRUE(Point_Box_3D(box.GetCorner(6), box));
    const Vector3D below(0, -0.01f, 0);
    EXPECT_FALSE(Line_Box_3D({c0 + below, c1 + below}, box));
    EXPECT_TRUE(Line_Box_3D({{5000, -100, -3000}, {5000, 100, -3000}}, box));
}

TEST(EngineBox, FlattenedPlacementHitsNothing) {
    CBox box;
    // A y scale of 0 leaves a matrix without an inverse, so points cannot be taken back to box
    // space. Even the origin, which lies in the flat square, counts as a miss, but the bounds are
    // still filled in.
    box.CreateBox({-1, -1, -1}, {1, 1, 1}, Matrix::GetScaling(1, 0, 1));
    EXPECT_FALSE(Point_Box_3D({0, 0, 0}, box));
    EXPECT_FALSE(Line_Box_3D({{0, -1, 0}, {0, 1, 0}}, box));
    ExpectBounds(box, {-1, 0, -1}, {1, 0, 1});
}

TEST(EnginePlane, SegmentCrossingOrTouching) {
    const CPlane ground({0, 1, 0}, 0);
    struct Case { std::string name; Vector3D a, b; bool hit; Vector3D at; };
    // The hit point divides the segment by height: from y = -3 to y = 1 the plane is met at 3/4,
    // so z is 3/4 of 4 = 3. A segment lying in the plane reports its start.
    const std::vector<Case> cases = {
        {"straight down", {0, 1, 0}, {0, -1, 0}, true, {0, 0, 0}},
        {"slanted", {1, 1, 1}, {3, -1, 1}, true, {2, 0, 1}},
        {"upwards", {0, -3, 0}, {0, 1, 4}, true, {0, 0, 3}},
        {"touches with its end", {0, 5, 0}, {2, 0, 0}, true, {2, 0, 0}},
        {"lies in the plane", {1, 0, 0}, {5, 0, 0}, true, {1, 0, 0}},
        {"stays above", {0, 1, 0}, {5, 2, 0}, false, {}},
        {"stays below", {0, -1, 0}, {5, -0.1f, 0}, false, {}},
    };
    for (const Case& c : cases) {
        // The preset shows that a miss leaves the hit point unwritten.
        Vector3D hit(99, 99, 99);
        EXPECT_EQ(Line_Plane_3D({c.a, c.b}, ground, &hit), c.hit) << c.name;
        if (c.hit) {
            EXPECT_TRUE(Near(hit, c.at)) << c.name;
        } else {
            EXPECT_EQ(hit, Vector3D(99, 99, 99)) << c.name;
        }
        EXPECT_EQ(Line_Plane_3D({c.a, c.b}, ground), c.hit) << c.name;
    }
}

TEST(EnginePlane, FromPointNormalAndDegenerateNormal) {
    const CPlane raised = CPlane::FromPointNormal({4, 3, -2}, {0, 1, 0});
    // D is the dot product of point and normal, 3 * 1 = 3, so points p on the plane satisfy normal
    // · p = D, without a change of sign.
    EXPECT_EQ(raised.m_fD, 3.0f);
    Vector3D hit;
    EXPECT_TRUE(Line_Plane_3D({{0, 0, 0}, {0, 6, 0}}, raised, &hit));
    EXPECT_TRUE(Near(hit, {0, 3, 0}));
    // A zero normal with D = 0 would fit every point, yet it must count as no plane and give no
    // hit.
    EXPECT_FALSE(Line_Plane_3D({{0, -1, 0}, {0, 1, 0}}, CPlane({0, 0, 0}, 0)));
}

TEST(EngineRect, FarEdgesAreInside) {
    // The arguments are x, y, width and height, so the far corner is (10 + 30, 20 + 40) = (40,
    // 60).
    const Rect2D<s32> ri(10, 20, 30, 40);
    const Rect2D<f32> rf(10, 20, 30, 40);
    struct Case { s32 x, y; bool inside; };
    const std::vector<Case> cases = {
        {10, 20, true}, {40, 60, true}, {25, 30, true}, {40, 20, true}, {10, 60, true},
        {9, 20, false}, {41, 60, false}, {40, 61, false}, {10, 19, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Point_Rect(cPointI(c.x, c.y), ri) != 0, c.inside) << c.x << "," << c.y;
        EXPECT_EQ(Point_Rect(cPointF(f32(c.x), f32(c.y)), rf) != 0, c.inside) << c.x << "," << c.y;
    }
    EXPECT_EQ(Point_Rect(cPointF(40.001f, 30), rf), 0);
    EXPECT_NE(Point_Rect(cPointF(39.999f, 59.999f), rf), 0);
    // No overflow at the edge of the integer range.
    EXPECT_NE(Point_Rect(cPointI(INT_MAX, 0), Rect2D<s32>(INT_MAX - 5, 0, 10, 10)), 0);
    // A negative width holds no point, not even the rectangle's own origin.
    EXPECT_EQ(Point_Rect(cPointI(0, 0), Rect2D<s32>(0, 0, -1, 5)), 0);
}

}  // namespace
