/*
 * Checks fog and skybox values before they enter the current World's RenderState, and computes
 * from that state how much fog covers a distance. The short FogAmount only looks the state up; the
 * other overload holds the formulas.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {
// Writes through the reference only after the check, so a refused value leaves the old one in
// place for the log message.
bool SetDistance(float& field, float value, const char* what) {
    if (!std::isfinite(value) || value < 0.0f) {
        Log::Error(std::string("RenderSettings: ") + what + " " + std::to_string(value) +
                   " refused (must be a number of at least 0); kept " + std::to_string(field));
        return false;
    }
    field = value;
    return true;
}
}  // namespace

bool RenderSettings::SetFogStartDistance(float d) { return SetDistance(State().fogStartDistance, d, "fog start distance"); }
bool RenderSettings::SetFogEndDistance(float d) { return SetDistance(State().fogEndDistance, d, "fog end distance"); }
bool RenderSettings::SetFogDensity(float d) { return SetDistance(State().fogDensity, d, "fog density"); }

void RenderSettings::SetSkyboxRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        Log::Error("RenderSettings: skybox rotation is not a number; ignored");
        return;
    }
    State().skyboxRotation = Mathf::Repeat(degrees, 360.0f);
}

float RenderSettings::FogAmount(float distance) { return FogAmount(State(), distance); }

float RenderSettings::FogAmount(const RenderState& s, float distance) {
    if (!s.fog) return 0.0f;
    // A negative distance would make the exponential mode return less than 0.
    distance = std::max(distance, 0.0f);
    switch (s.fogMode) {
        case FogMode::Linear: {
            const float span = s.fogEndDistance - s.fogStartDistance;
            // Avoids dividing by zero or a negative span; fog becomes a hard step. With start 50
            // and end 30, distance 29 gives 0 and 30 gives 1.
            if (span <= 0.0f) return distance >= s.fogEndDistance ? 1.0f : 0.0f;
            return Mathf::Clamp01((distance - s.fogStartDistance) / span);
        }
        case FogMode::Exponential: return 1.0f - std::exp(-s.fogDensity * distance);
        case FogMode::ExponentialSquared: {
            // Squaring keeps near points clearer: density 0.01 at distance 50 gives about 0.22
            // here and 0.39 in the plain exponential mode.
            const float x = s.fogDensity * distance;
            return 1.0f - std::exp(-x * x);
        }
    }
    return 0.0f;
}

}  // namespace engine
