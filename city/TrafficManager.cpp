#include "city/TrafficManager.h"

#include <cmath>
#include <limits>

void TrafficManager::ChangeTrafficDensity(float value) {
    // NaN and out-of-range values would be undefined as an integer: they read as no traffic.
    const float t = std::trunc(value);
    const int32_t limit = std::isfinite(t) && t >= 0 && t <= static_cast<float>(std::numeric_limits<int32_t>::max() / 2)
                              ? static_cast<int32_t>(t)
                              : 0;
    MaxCountVehicles = limit;
    MaxCountPedestrians = limit;
}
