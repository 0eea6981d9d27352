// Pins the engine's angle units, matrix layout and rotation directions.
#include <cmath>
#include <string>
#include <vector>

#include "MathTestUtil.h"

using namespace Engine::Math;
using mathtest::Near;

namespace {

// Checks sine, cosine, matrices and vectors against known results, with 65536 angle units to a
// full turn. Most direction conventions sit in one table: TransformCases pairs a matrix and a
// vector with the expected point and direction, and a single test runs every row. Other tests
// cover the builders, products, inversion and the split of a matrix into scale, rotation and
// translation. Near and EXPECT_NEAR allow for float rounding; EXPECT_EQ marks results that must
// match exactly.
constexpr f32 kHalfRoot2 = 0.70710678f;

TEST(EngineSin, QuarterTurnsAreExactAndOtherAnglesUseFloatRadians) {
    struct Case { s32 angle; f32 sin; f32 cos; };
    // Plain float radians would not pass here: the cosine of a float quarter turn is a tiny
    // nonzero number, not 0. Multiples of 16384 therefore need exact results, also when negative
    // or beyond one turn, as 16384 + 65536 * 3 shows.
    const std::vector<Case> exact = {
        {0, 0.0f, 1.0f},       {16384, 1.0f, 0.0f},  {32768, 0.0f, -1.0f}, {49152, -1.0f, 0.0f},
        {65536, 0.0f, 1.0f},   {-16384, -1.0f, 0.0f}, {-32768, 0.0f, -1.0f}, {16384 + 65536 * 3, 1.0f, 0.0f},
    };
    for (const Case& c : exact) {
        EXPECT_EQ(Sin(c.angle), c.sin) << c.angle;
        EXPECT_EQ(Cos(c.angle), c.cos) << c.angle;
    }
    EXPECT_NEAR(Sin(8192), kHalfRoot2, 1e-6f);
    EXPECT_NEAR(Cos(8192), kHalfRoot2, 1e-6f);
    // Radians are computed in float with 2π as the float 6.2831854820251465.
    for (s32 a : {1, 5461, 8192, 10923, 30000, -12345}) {
        // The expected value repeats the calculation in float, in this order, because EXPECT_EQ
        // accepts no difference; radians worked out in double could change the last bit.
        const f32 radians = static_cast<f32>(a) * (6.2831854820251465f / 65536.0f);
        EXPECT_EQ(Sin(a), std::sin(radians)) << a;
        EXPECT_EQ(Cos(a), std::cos(radians)) << a;
    }
}

TEST(EngineSin, IsPeriodicAndOddForLargeAngles) {
    for (s32 a : {123, 8192, 20000, 32767}) {
        // The angle has to be wrapped as an integer before it becomes a float. Near 65536000
        // floats are 4 apart, so 65536123 could not be held and the sine would differ from that of
        // 123.
        EXPECT_EQ(Sin(a + 65536 * 1000), Sin(a)) << a;
        EXPECT_EQ(Cos(a - 65536 * 1000), Cos(a)) << a;
        EXPECT_EQ(Sin(-a), -Sin(a)) << a;
    }
}

TEST(EngineMatrix, DefaultIsIdentityWithTranslationInElements12To14) {
    Matrix m;
    for (int i = 0; i < 16; ++i) {
        // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix.
        EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    }
    m.Translation(7, 8, 9);
    EXPECT_EQ(m[12], 7.0f);
    EXPECT_EQ(m[13], 8.0f);
    EXPECT_EQ(m[14], 9.0f);
    EXPECT_EQ(m[15], 1.0f);
    // Row 3, column 0 is element 3 * 4 + 0 = 12, so the matrix is stored row by row and the
    // translation is its last row.
    EXPECT_EQ(m(3, 0), 7.0f);
}

// Each row: a transform, a vector, and where TransformCoord (point) and TransformNormal
// (direction) send it.
struct TransformCase {
    std::string name;
    Matrix m;
    Vector3D in;
    Vector3D point;
    Vector3D direction;
};

// Sets the translation on a finished rotation. In the table, (0, 0, 1) turns to (1, 0, 0) and as a
// point moves on to (6, 0, 0).
Matrix TranslatedRotationY() {
    Matrix m = Matrix::GetRotationY(16384);
    m.Translation(5, 0, 0);  // keeps the rotation
    return m;
}

// Rows with two factors fix the order of a product. Rotating (0, 0, 1) first gives (1, 0, 0) and
// then, moved by 10 in z, (1, 0, 10); moving first gives (0, 0, 11), which turns to (11, 0, 0).
// The direction is (1, 0, 0) both times, as translation does not touch it.
std::vector<TransformCase> TransformCases() {
    const f32 h = kHalfRoot2;
    return {
        {"yaw quarter turns +z to +x", Matrix::GetRotationY(16384), {0, 0, 1}, {1, 0, 0}, {1, 0, 0}},
        {"yaw quarter turns +x to -z", Matrix::GetRotationY(16384), {1, 0, 0}, {0, 0, -1}, {0, 0, -1}},
        {"yaw eighth", Matrix::GetRotationY(8192), {0, 0, 1}, {h, 0, h}, {h, 0, h}},
        {"negative yaw turns +z to -x", Matrix::GetRotationY(-16384), {0, 0, 1}, {-1, 0, 0}, {-1, 0, 0}},
        {"pitch looks down: +z to -y", Matrix::GetRotationX(16384), {0, 0, 1}, {0, -1, 0}, {0, -1, 0}},
        {"pitch turns +y to +z", Matrix::GetRotationX(16384), {0, 1, 0}, {0, 0, 1}, {0, 0, 1}},
        {"pitch eighth", Matrix::GetRotationX(8192), {0, 0, 1}, {0, -h, h}, {0, -h, h}},
        {"roll turns +x to +y", Matrix::GetRotationZ(16384), {1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {"roll turns +y to -x", Matrix::GetRotationZ(16384), {0, 1, 0}, {-1, 0, 0}, {-1, 0, 0}},
        {"roll eighth", Matrix::GetRotationZ(8192), {1, 0, 0}, {h, h, 0}, {h, h, 0}},
        {"translation moves points only", Matrix::GetTranslation(10, 20, 30), {1, 2, 3}, {11, 22, 33}, {1, 2, 3}},
        {"scaling", Matrix::GetScaling(2, 3, 4), {1, 1, 1}, {2, 3, 4}, {2, 3, 4}},
        {"translation keeps rotation", TranslatedRotationY(), {0, 0, 1}, {6, 0, 0}, {1, 0, 0}},
        // A × B applies A first.
        {"rotate then translate", Matrix::GetRotationY(16384) * Matrix::GetTranslation(0, 0, 10), {0, 0, 1},
         {1, 0, 10}, {1, 0, 0}},
        {"translate then rotate", Matrix::GetTranslation(0, 0, 10) * Matrix::GetRotationY(16384), {0, 0, 1},
         {11, 0, 0}, {1, 0, 0}},
        {"yaw then pitch", Matrix::GetRotationY(16384) * Matrix::GetRotationX(16384), {0, 0, 1}, {1, 0, 0},
         {1, 0, 0}},
        {"pitch then yaw", Matrix::GetRotationX(16384) * Matrix::GetRotationY(16384), {0, 1, 0}, {1, 0, 0},
         {1, 0, 0}},
    };
}

TEST(EngineMatrix, RotationsTranslationsAndProductsFollowTheConventions) {
    for (const TransformCase& c : TransformCases()) {
        EXPECT_TRUE(Near(c.in.TransformCoord(c.m), c.point)) << c.name;
        EXPECT_TRUE(Near(c.in.TransformNormal(c.m), c.direction)) << c.name;
    }
}

TEST(EngineMatrix, BuildersReplaceTheWholeMatrix) {
    // Starting from a matrix with both scale and translation makes any element a builder fails to
    // reset show up in the comparisons.
    Matrix m = Matrix::GetTranslation(1, 2, 3) * Matrix::GetScaling(5, 5, 5);
    m.RotationY(16384);
    EXPECT_EQ(m, Matrix::GetRotationY(16384));
    m.Scaling(2, 2, 2);
    EXPECT_EQ(m, Matrix::GetScaling(2, 2, 2));
    m.Identity();
    EXPECT_EQ(m, Matrix());
}

TEST(EngineMatrix, MultiplyIsThisTimesOther) {
    Matrix a = Matrix::GetRotationX(3000);
    const Matrix b = Matrix::GetTranslation(1, 2, 3);
    const Matrix expected = a * b;
    a.Multiply(b);
    EXPECT_EQ(a, expected);
    // Makes sure the two orders really differ for this pair; otherwise a Multiply with swapped
    // factors would pass too.
    EXPECT_FALSE(Near(Matrix::GetRotationX(3000) * b, b * Matrix::GetRotationX(3000)));
}

TEST(EngineMatrix, RotationZXYTurnsAboutZThenXThenY) {
    Matrix m;
    // The arguments come in the order x, y, z, though the turns are applied z, x, y: 1000 is about
    // x, 2000 about y and 3000 about z.
    m.RotationZXY(1000, 2000, 3000);
    const Matrix expected = Matrix::GetRotationZ(3000) * Matrix::GetRotationX(1000) * Matrix::GetRotationY(2000);
    EXPECT_TRUE(Near(m, expected));

    // Quarter turns about each axis: +x → +y (Z) → +z (X) → +x (Y).
    m.RotationZXY(16384, 16384, 16384);
    EXPECT_TRUE(Near(Vector3D(1, 0, 0).TransformNormal(m), {1, 0, 0}));
    // Pitch an eighth, then yaw a quarter: +z → (0, -h, h) → (h, -h, 0).
    m.RotationZXY(8192, 16384, 0);
    EXPECT_TRUE(Near(Vector3D(0, 0, 1).TransformNormal(m), {kHalfRoot2, -kHalfRoot2, 0}));
}

TEST(EngineMatrix, ResolutionRebuildsTheMatrix) {
    // The half turn about x has the diagonal 1, -1, -1 and a quaternion w of 0, so a method that
    // divides by w fails on it. In the mirrored case the sign could sit on any one axis with a
    // different rotation to match; the test expects it on x.
    struct Case { Vector3D scale; s32 x, y, z; Vector3D translation; };
    const std::vector<Case> cases = {
        {{1, 1, 1}, 0, 0, 0, {0, 0, 0}},
        {{2, 3, 4}, 1000, 2000, 3000, {5, -6, 7}},
        {{0.5f, 1, 2}, 30000, -20000, 12345, {-100, 0.25f, 3000}},
        {{1, 1, 1}, 32768, 0, 0, {0, 1, 0}},  // half turn: the trace is negative
        {{-1, 2, 1}, 0, 5000, 0, {1, 2, 3}},  // mirrored
    };
    for (const Case& c : cases) {
        Matrix rotation;
        rotation.RotationZXY(c.x, c.y, c.z);
        const Matrix m = Matrix::GetScaling(c.scale.x, c.scale.y, c.scale.z) * rotation *
                         Matrix::GetTranslation(c.translation.x, c.translation.y, c.translation.z);
        Vector3D scale, translation;
        Quaternion q;
        m.Resolution(translation, scale, q);
        EXPECT_TRUE(Near(scale, c.scale)) << c.x << " " << c.y << " " << c.z;
        // Compared exactly, because the translation is multiplied in last and so lands in the
        // matrix unrounded.
        EXPECT_EQ(translation, c.translation);
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
        Matrix rebuilt;
        rebuilt.RotationQuaternion(q);
        // Scaling stands on the left because it acts first, as in the matrix under test; on the
        // right it would stretch along the already turned axes. Rebuilding the matrix also avoids
        // comparing quaternions directly, where q and -q mean the same rotation.
        rebuilt = Matrix::GetScaling(scale.x, scale.y, scale.z) * rebuilt;
        rebuilt.Translation(translation);
        EXPECT_TRUE(Near(rebuilt, m, 1e-4f)) << c.x << " " << c.y << " " << c.z;
    }
}

TEST(EngineMatrix, ResolutionGivesTheHalfAngleQuaternion) {
    Vector3D scale, translation;
    Quaternion q;
    Matrix::GetRotationY(16384).Resolution(translation, scale, q);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    // A quarter turn has a half angle of 45 degrees, so y is its sine and w its cosine, both
    // 0.7071.
    EXPECT_NEAR(q.y, kHalfRoot2, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    EXPECT_NEAR(q.w, kHalfRoot2, 1e-6f);
}

TEST(EngineMatrix, InverseUndoesAnAffineMatrix) {
    Matrix rotation;
    rotation.RotationZXY(4000, -9000, 20000);
    // With unequal scales, transposing the upper 3 by 3 part would not invert it, so such a
    // shortcut fails here.
    const Matrix m = Matrix::GetScaling(2, 0.5f, 3) * rotation * Matrix::GetTranslation(10, -20, 30);
    EXPECT_TRUE(Near(m * m.Inverse(), Matrix(), 1e-5f));
    EXPECT_TRUE(Near(m.Inverse() * m, Matrix(), 1e-5f));
    const Vector3D p(1, 2, 3);
    EXPECT_TRUE(Near(p.TransformCoord(m).TransformCoord(m.Inverse()), p, 1e-4f));
}

TEST(EngineMatrix, SingularMatrixHasNoInverse) {
    const Matrix flat = Matrix::GetScaling(1, 0, 1);
    // The output starts with a recognisable value to show that a failed TryInverse leaves it
    // alone, while Inverse falls back to the identity.
    Matrix out = Matrix::GetTranslation(1, 2, 3);
    EXPECT_FALSE(flat.TryInverse(out));
    EXPECT_EQ(out, Matrix::GetTranslation(1, 2, 3));
    EXPECT_EQ(flat.Inverse(), Matrix());
}

TEST(EngineMatrix, MirrorsWhenAnOddNumberOfAxesTurnOver) {
    Matrix turned;
    turned.RotationZXY(1000, 9000, -3000);
    // The answer follows the sign of the scale factors' product: 2 * 3 * -0.5 = -3 mirrors, and -1
    // * -1 * 1 = 1 does not. Rotation and translation leave that sign as it is.
    const struct {
        Matrix m;
        bool mirrors;
    } cases[] = {
        {Matrix(), false},
        {Matrix::GetScaling(-1, 1, 1), true},
        {Matrix::GetScaling(-1, -1, 1), false},  // a half turn about z
        {Matrix::GetScaling(2, 3, -0.5f) * Matrix::GetRotationY(5000) * Matrix::GetTranslation(-4, 2, 9), true},
        {turned * Matrix::GetTranslation(1, 2, 3), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.m.Mirrors(), c.mirrors);
}

TEST(EngineVector, LengthNormalizeAndTransforms) {
    EXPECT_EQ(Vector3D(3, 4, 0).Length(), 5.0f);
    EXPECT_TRUE(Near(Vector3D(0, 0, -7).Normalized(), {0, 0, -1}));
    // A zero vector has no direction, so it stays zero instead of being divided by its length of
    // 0.
    EXPECT_EQ(Vector3D().Normalized(), Vector3D());
    EXPECT_EQ(Vector3D(1, 0, 0).Cross(Vector3D(0, 1, 0)), Vector3D(0, 0, 1));
}

}  // namespace
