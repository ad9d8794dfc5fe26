/*
 * Checks a light's numeric settings before storing them, and keeps the enabled lights in an
 * EnabledSet that AllLights reads. A refused value leaves the old one in place.
 */
#include "engine/render/Light.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/EnabledSet.h"

namespace engine {
namespace {
// True means the value was logged and must not be stored. NaN and infinity are caught here, so the
// clamps below only see finite numbers.
bool Refused(const Light& l, float v, const char* what) {
    if (std::isfinite(v) && v >= 0.0f) return false;
    Log::Error("Light '" + l.Name() + "': " + what + " " + std::to_string(v) + " refused (must be a number of at least 0)");
    return true;
}
}  // namespace

bool Light::SetIntensity(float intensity) {
    if (Refused(*this, intensity, "intensity")) return false;
    intensity_ = intensity;
    return true;
}

bool Light::SetRange(float range) {
    if (Refused(*this, range, "range")) return false;
    range_ = range;
    return true;
}

void Light::SetSpotAngle(float degrees) {
    // An angle of 0 becomes 1 and 200 becomes 179, while -5 is refused outright.
    if (!Refused(*this, degrees, "spot angle")) spotAngle_ = Mathf::Clamp(degrees, 1.0f, 179.0f);
}

void Light::SetShadowStrength(float s) {
    if (!Refused(*this, s, "shadow strength")) shadowStrength_ = Mathf::Clamp01(s);
}

std::vector<Light*> Light::AllLights() {
    auto* set = EnabledSet<Light>::Find();
    return set ? set->Live() : std::vector<Light*>{};
}

void Light::OnEnable() { EnabledSet<Light>::Of().Add(*this); }
void Light::OnDisable() {
    if (auto* set = EnabledSet<Light>::Find()) set->Remove(*this);
}

}  // namespace engine
