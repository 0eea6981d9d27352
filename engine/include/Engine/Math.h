#pragma once
// Vector and matrix arithmetic, integer angles and the shared random generator.
//
// Conventions (pinned by tests):
// - row vectors: v' = v × M; the translation sits in the fourth row (elements 12..14);
// - A × B applies A first, then B;
// - left-handed, +y up, +z forward;
//   RotationX(a) turns +z toward (0, -sin a, cos a) (positive pitch looks down),
//   RotationY(a) turns +z toward (sin a, 0, cos a),
//   RotationZ(a) turns +x toward (cos a, sin a, 0);
// - angles are s32 with 65536 units per turn; Sin and Cos are exact (0, ±1) on quarter turns.
#include "Engine/Types.h"

namespace Engine::Math {

constexpr s32 kAngleUnitsPerTurn = 65536;
constexpr f32 kTwoPi = 6.2831854820251465f;

// Sine and cosine of an angle in engine units (float arithmetic, 2π as the float kTwoPi).
f32 Sin(s32 angle);
f32 Cos(s32 angle);

struct Vector2D {
    f32 x = 0, y = 0;
    Vector2D() = default;
    Vector2D(f32 px, f32 py) : x(px), y(py) {}
};

struct Matrix;

struct Vector3D {
    f32 x = 0, y = 0, z = 0;
    Vector3D() = default;
    Vector3D(f32 px, f32 py, f32 pz) : x(px), y(py), z(pz) {}

    Vector3D operator+(const Vector3D& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3D operator-(const Vector3D& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3D operator-() const { return {-x, -y, -z}; }
    Vector3D operator*(f32 s) const { return {x * s, y * s, z * s}; }
    Vector3D operator/(f32 s) const { return {x / s, y / s, z / s}; }
    Vector3D& operator+=(const Vector3D& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3D& operator-=(const Vector3D& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3D& operator*=(f32 s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vector3D&) const = default;

    f32 LengthSq() const { return x * x + y * y + z * z; }
    f32 Length() const;
    f32 Dot(const Vector3D& o) const { return x * o.x + y * o.y + z * o.z; }
    Vector3D Cross(const Vector3D& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    // Unit vector in the same direction; a zero vector stays zero.
    Vector3D Normalized() const;
    // The point v × M (w = 1): rotation, scale and translation. A projective matrix's
    // result is divided by its w.
    Vector3D TransformCoord(const Matrix& m) const;
    // The direction v × M (w = 0): no translation.
    Vector3D TransformNormal(const Matrix& m) const;
};

struct Vector4D {
    f32 x = 0, y = 0, z = 0, w = 0;
    Vector4D() = default;
    Vector4D(f32 px, f32 py, f32 pz, f32 pw) : x(px), y(py), z(pz), w(pw) {}
};

// Rotation quaternion (x, y, z, w); identity by default. A turn by a about a unit axis
// is (axis × sin(a/2), cos(a/2)).
struct Quaternion {
    f32 x = 0, y = 0, z = 0, w = 1;
    Quaternion() = default;
    Quaternion(f32 px, f32 py, f32 pz, f32 pw) : x(px), y(py), z(pz), w(pw) {}
};

// 4×4 matrix, row-major, row vectors. A fresh matrix is the identity.
struct Matrix {
    f32 m[4][4];

    Matrix() { Identity(); }

    f32& operator()(int row, int col) { return m[row][col]; }
    f32 operator()(int row, int col) const { return m[row][col]; }
    // Flat element access, 0..15 (12..14 is the translation).
    f32& operator[](int i) { return m[i >> 2][i & 3]; }
    f32 operator[](int i) const { return m[i >> 2][i & 3]; }
    f32* Data() { return &m[0][0]; }
    const f32* Data() const { return &m[0][0]; }

    Vector3D GetRow(int row) const { return {m[row][0], m[row][1], m[row][2]}; }
    void SetRow(int row, const Vector3D& v, f32 w);
    Vector3D GetTranslation() const { return GetRow(3); }

    void Identity();
    // Sets the translation row and keeps whatever rotation the matrix holds.
    void Translation(f32 x, f32 y, f32 z);
    void Translation(const Vector3D& v) { Translation(v.x, v.y, v.z); }
    // Each of these makes the whole matrix the named transform.
    void Scaling(f32 x, f32 y, f32 z);
    void RotationX(s32 angle);
    void RotationY(s32 angle);
    void RotationZ(s32 angle);
    // Rotation about Z, then X, then Y (roll, pitch, yaw), arguments given x, y, z.
    void RotationZXY(s32 x, s32 y, s32 z);
    // The rotation of a unit quaternion (the inverse of the rotation part of Resolution).
    void RotationQuaternion(const Quaternion& q);
    // this := this × other.
    void Multiply(const Matrix& other);
    Matrix operator*(const Matrix& other) const;
    bool operator==(const Matrix& other) const;

    // Splits an affine matrix into translation (first, the position), scale and rotation so that
    // Scaling(scale) × RotationQuaternion(rotation) × Translation(translation) rebuilds it.
    // A mirrored matrix gets a negative x scale; with a zero scale the rotation is the identity.
    void Resolution(Vector3D& translation, Vector3D& scale, Quaternion& rotation) const;
    // Whether the matrix turns shapes over (its rotation-and-scale part has a negative
    // determinant), so that triangles wind the other way round.
    bool Mirrors() const;
    // The inverse; a singular matrix gives the identity.
    Matrix Inverse() const;
    // The inverse into out; false (out untouched) when the matrix is singular.
    bool TryInverse(Matrix& out) const;

    static Matrix GetRotationX(s32 angle);
    static Matrix GetRotationY(s32 angle);
    static Matrix GetRotationZ(s32 angle);
    static Matrix GetTranslation(f32 x, f32 y, f32 z);
    static Matrix GetScaling(f32 x, f32 y, f32 z);
};

// Deterministic random numbers (xoshiro128**). Both bounds are inclusive.
// A default-constructed generator always starts from the same fixed seed.
class CRandom {
public:
    CRandom();
    explicit CRandom(u32 seed);
    void Seed(u32 seed);
    // An integer in [min, max], every value equally likely; with max < min the result is min
    // (and nothing is drawn).
    s32 GetInt(s32 min, s32 max);
    // A float between min and max (either order), both included.
    f32 GetFloat(f32 min, f32 max);
    // The next raw 32-bit value.
    u32 Next();

private:
    u32 m_State[4];
};

}  // namespace Engine::Math
