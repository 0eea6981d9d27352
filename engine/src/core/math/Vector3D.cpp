// Length, normalisation and matrix transforms of 3D vectors.
#include "Engine/Math.h"

#include <cmath>

namespace Engine::Math {

f32 Vector3D::Length() const {
    return std::sqrt(LengthSq());
}

Vector3D Vector3D::Normalized() const {
    const f32 length = Length();
    if (length == 0.0f) {
        return {};
    }
    return *this / length;
}

Vector3D Vector3D::TransformCoord(const Matrix& m) const {
    const f32 tx = x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0);
    const f32 ty = x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1);
    const f32 tz = x * m(0, 2) + y * m(1, 2) + z * m(2, 2) + m(3, 2);
    const f32 tw = x * m(0, 3) + y * m(1, 3) + z * m(2, 3) + m(3, 3);
    // A projective matrix leaves w other than 1; bring the point back to w = 1.
    if (tw != 1.0f && tw != 0.0f) {
        return {tx / tw, ty / tw, tz / tw};
    }
    return {tx, ty, tz};
}

Vector3D Vector3D::TransformNormal(const Matrix& m) const {
    return {x * m(0, 0) + y * m(1, 0) + z * m(2, 0),
            x * m(0, 1) + y * m(1, 1) + z * m(2, 1),
            x * m(0, 2) + y * m(1, 2) + z * m(2, 2)};
}

}  // namespace Engine::Math
