#pragma once
#include <gmock/gmock.h>

#include <cmath>

#include "engine/math/Vector3.h"

namespace testing_support {

// Each component of the vector within `tolerance` of the expected one; the failure message shows
// both vectors.
MATCHER_P2(VectorNear, expected, tolerance, "is within " + ::testing::PrintToString(tolerance) + " of " + ::testing::PrintToString(expected)) {
    const engine::Vector3 want = expected;
    return std::fabs(arg.x - want.x) <= tolerance && std::fabs(arg.y - want.y) <= tolerance &&
           std::fabs(arg.z - want.z) <= tolerance;
}

}  // namespace testing_support
