// 4×4 matrices for row vectors: builders, products, inverse and the scale/rotation/translation split.
#include "Engine/Math.h"

#include <cmath>
#include <cstring>

namespace Engine::Math {
namespace {

// Determinant of the upper-left 3×3 part, expanded along its first row. It is negative when the
// axes are mirrored: a scaling of (-1, 1, 1) gives -1.
f32 Determinant3(const Matrix& a) {
    return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
           a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
           a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
}

// Unit quaternion of a pure rotation matrix (row vectors, so the matrix is the
// transpose of the column-vector form).
Quaternion QuaternionFromRotation(const Matrix& r) {
    // The trace of a rotation is 4w² - 1, so a positive one means w is well away from zero.
    // Otherwise the largest diagonal element picks the largest of x, y and z, which keeps the
    // divisor s large. A half turn about x has the diagonal (1, -1, -1) and w = 0: the first
    // formula would divide by zero, while the x branch gets s = 4 and x = 1.
    const f32 trace = r(0, 0) + r(1, 1) + r(2, 2);
    Quaternion q;
    if (trace > 0.0f) {
        const f32 s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
        q.w = 0.25f * s;
        // The order of each difference follows the row-vector layout; swapping it would give the
        // inverse rotation. A quarter turn about z has r(0, 1) = 1, r(1, 0) = -1 and trace 1, so s
        // is about 2.83 and both w and z come out near 0.707.
        q.x = (r(1, 2) - r(2, 1)) / s;
        q.y = (r(2, 0) - r(0, 2)) / s;
        q.z = (r(0, 1) - r(1, 0)) / s;
    } else if (r(0, 0) > r(1, 1) && r(0, 0) > r(2, 2)) {
        const f32 s = std::sqrt(1.0f + r(0, 0) - r(1, 1) - r(2, 2)) * 2.0f;  // 4x
        q.w = (r(1, 2) - r(2, 1)) / s;
        q.x = 0.25f * s;
        q.y = (r(0, 1) + r(1, 0)) / s;
        q.z = (r(2, 0) + r(0, 2)) / s;
    } else if (r(1, 1) > r(2, 2)) {
        const f32 s = std::sqrt(1.0f + r(1, 1) - r(0, 0) - r(2, 2)) * 2.0f;  // 4y
        q.w = (r(2, 0) - r(0, 2)) / s;
        q.x = (r(0, 1) + r(1, 0)) / s;
        q.y = 0.25f * s;
        q.z = (r(1, 2) + r(2, 1)) / s;
    } else {
        const f32 s = std::sqrt(1.0f + r(2, 2) - r(0, 0) - r(1, 1)) * 2.0f;  // 4z
        q.w = (r(0, 1) - r(1, 0)) / s;
        q.x = (r(2, 0) + r(0, 2)) / s;
        q.y = (r(1, 2) + r(2, 1)) / s;
        q.z = 0.25f * s;
    }
    // One sign for the same rotation: w never negative.
    if (q.w < 0.0f) {
        // Negating all four components leaves the rotation unchanged, so equal rotations compare
        // more easily.
        q = Quaternion(-q.x, -q.y, -q.z, -q.w);
    }
    return q;
}

}  // namespace

void Matrix::SetRow(int row, const Vector3D& v, f32 w) {
    m[row][0] = v.x;
    m[row][1] = v.y;
    m[row][2] = v.z;
    m[row][3] = w;
}

void Matrix::Identity() {
    static constexpr f32 kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(m, kIdentity, sizeof(m));
}

// Writes only the translation cells and keeps the rest, unlike Scaling and the rotation builders,
// which start from Identity. It can therefore place a matrix that already holds a rotation, but
// does not clear old contents.
void Matrix::Translation(f32 x, f32 y, f32 z) {
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
}

void Matrix::Scaling(f32 x, f32 y, f32 z) {
    Identity();
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
}

// Positive pitch looks down: +z turns toward -y.
void Matrix::RotationX(s32 angle) {
    const f32 s = Sin(angle);
    const f32 c = Cos(angle);
    Identity();
    m[1][1] = c;
    m[1][2] = s;
    m[2][1] = -s;
    m[2][2] = c;
}

// Positive yaw turns +z toward +x.
void Matrix::RotationY(s32 angle) {
    const f32 s = Sin(angle);
    const f32 c = Cos(angle);
    Identity();
    m[0][0] = c;
    m[0][2] = -s;
    m[2][0] = s;
    m[2][2] = c;
}

// Positive roll turns +x toward +y.
void Matrix::RotationZ(s32 angle) {
    const f32 s = Sin(angle);
    const f32 c = Cos(angle);
    Identity();
    m[0][0] = c;
    m[0][1] = s;
    m[1][0] = -s;
    m[1][1] = c;
}

// With row vectors the leftmost factor acts first, so a point is rolled about z, then pitched
// about x, then turned about y. The arguments come in x, y, z order, but the products must not be
// reordered to match.
void Matrix::RotationZXY(s32 x, s32 y, s32 z) {
    RotationZ(z);
    Multiply(GetRotationX(x));
    Multiply(GetRotationY(y));
}

// Expects a unit quaternion; another length would give a matrix that is not a pure rotation. For z
// = w = 0.707, zz and wz are 0.5, so m[0][0] is 0 and m[0][1] is 1: +x turns to +y, as in
// RotationZ.
void Matrix::RotationQuaternion(const Quaternion& q) {
    const f32 xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const f32 xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const f32 wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Identity();
    m[0][0] = 1.0f - 2.0f * (yy + zz);
    m[0][1] = 2.0f * (xy + wz);
    m[0][2] = 2.0f * (xz - wy);
    m[1][0] = 2.0f * (xy - wz);
    m[1][1] = 1.0f - 2.0f * (xx + zz);
    m[1][2] = 2.0f * (yz + wx);
    m[2][0] = 2.0f * (xz + wy);
    m[2][1] = 2.0f * (yz - wx);
    m[2][2] = 1.0f - 2.0f * (xx + yy);
}

// Appends the other transform after this one. The product is built in a separate matrix, so
// passing the matrix itself is fine.
void Matrix::Multiply(const Matrix& other) {
    *this = *this * other;
}

// Row by row: each row of the product is the other's rows weighted by this row, summed in
// the order 0, 1, 2, 3 (the same sums element by element, so the compiler can do a row at once).
Matrix Matrix::operator*(const Matrix& o) const {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        f32 row[4];
        for (int j = 0; j < 4; ++j) {
            row[j] = m[i][0] * o.m[0][j];
        }
        for (int k = 1; k < 4; ++k) {
            for (int j = 0; j < 4; ++j) {
                row[j] += m[i][k] * o.m[k][j];
            }
        }
        std::memcpy(r.m[i], row, sizeof(row));
    }
    return r;
}

// Exact comparison without tolerance: 0 equals -0, and a matrix holding a NaN is unequal even to
// itself.
bool Matrix::operator==(const Matrix& o) const {
    for (int i = 0; i < 16; ++i) {
        if ((*this)[i] != o[i]) {
            return false;
        }
    }
    return true;
}

// Treats the matrix as scale, then rotation, then translation, so the rows of the 3×3 part are the
// scaled axes and their lengths are the scales. Shear does not fit in the three results and is
// lost.
void Matrix::Resolution(Vector3D& translation, Vector3D& scale, Quaternion& rotation) const {
    translation = GetRow(3);
    scale = {GetRow(0).Length(), GetRow(1).Length(), GetRow(2).Length()};
    // A mirrored matrix keeps its mirror in the x scale.
    if (Determinant3(*this) < 0.0f) {
        // Lengths carry no sign, so the mirrored axis cannot be told. A scaling of (1, -1, 1)
        // comes back as scale (-1, 1, 1) with a half turn about z, which multiplies out to the
        // same matrix.
        scale.x = -scale.x;
    }
    // Must come before the divisions below; translation and scale are already set and remain
    // valid.
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
        rotation = Quaternion();  // a flattened axis has no rotation to recover
        return;
    }
    Matrix r;
    // Dividing by the signed x scale also removes the mirror, leaving the proper rotation that
    // QuaternionFromRotation needs.
    r.SetRow(0, GetRow(0) / scale.x, 0.0f);
    r.SetRow(1, GetRow(1) / scale.y, 0.0f);
    r.SetRow(2, GetRow(2) / scale.z, 0.0f);
    rotation = QuaternionFromRotation(r);
}

bool Matrix::Mirrors() const { return Determinant3(*this) < 0.0f; }

// Inverts through the adjugate, the transposed matrix of cofactors, divided by the determinant.
// Returns false and leaves out untouched when there is no usable inverse.
bool Matrix::TryInverse(Matrix& out) const {
    const f32* a = Data();
    f32 inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // The first row times the first adjugate column gives the determinant, reusing the cofactors.
    // For a scaling of (2, 4, 5), inv[0] is 20 and det is 40, so out[0] becomes 0.5.
    const f32 det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero or a non-finite value is refused; a nearly flat matrix still passes and
    // gives very large elements.
    if (det == 0.0f || !std::isfinite(det)) {
        return false;
    }
    const f32 invDet = 1.0f / det;
    // The source elements are no longer read here, so out may be this same matrix.
    for (int i = 0; i < 16; ++i) {
        out[i] = inv[i] * invDet;
    }
    return true;
}

// Falls back to the identity when there is no inverse; a caller that must notice the failure uses
// TryInverse.
Matrix Matrix::Inverse() const {
    Matrix result;
    if (!TryInverse(result)) {
        result.Identity();
    }
    return result;
}

Matrix Matrix::GetRotationX(s32 angle) {
    Matrix r;
    r.RotationX(angle);
    return r;
}

Matrix Matrix::GetRotationY(s32 angle) {
    Matrix r;
    r.RotationY(angle);
    return r;
}

Matrix Matrix::GetRotationZ(s32 angle) {
    Matrix r;
    r.RotationZ(angle);
    return r;
}

Matrix Matrix::GetTranslation(f32 x, f32 y, f32 z) {
    Matrix r;
    // Translation sets three cells only, so the others are those of a default-constructed Matrix.
    r.Translation(x, y, z);
    return r;
}

Matrix Matrix::GetScaling(f32 x, f32 y, f32 z) {
    Matrix r;
    r.Scaling(x, y, z);
    return r;
}

}  // namespace Engine::Math
