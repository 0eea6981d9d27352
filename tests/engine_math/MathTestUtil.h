/*
 * Vectors and matrices are compared component by component against one absolute tolerance. Both
 * overloads return a gtest AssertionResult, so a failed EXPECT_TRUE prints the values that differ.
 */
#pragma once
// Comparisons with a small tolerance for vectors and matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Math.h"

namespace mathtest {

using Engine::Math::Matrix;
using Engine::Math::Vector3D;

// The tolerance does not scale with the values: near 1000, neighbouring floats are about 6e-5
// apart, so there it demands exact equality.
constexpr float kTol = 1e-5f;

inline ::testing::AssertionResult Near(const Vector3D& actual, const Vector3D& expected, float tol = kTol) {
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", "
                                         << expected.z << ")";
}

inline ::testing::AssertionResult Near(const Matrix& actual, const Matrix& expected, float tol = kTol) {
    for (int i = 0; i < 16; ++i) {
        // Written as a negated <= so that NaN fails, since comparing NaN is false either way.
        if (!(std::fabs(actual[i] - expected[i]) <= tol)) {
            return ::testing::AssertionFailure() << "element " << i << ": got " << actual[i] << ", expected "
                                                 << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace mathtest
