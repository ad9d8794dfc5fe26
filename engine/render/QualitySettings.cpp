/*
 * Fills each World's list of quality levels and edits the settings in force. Switching a level
 * copies its stored values over the active ones, while the single setters write to the active copy
 * and leave the list alone. Bad level indices, shadow distances and LOD biases are refused with a
 * logged error; the integer settings are silently brought into range instead.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

// The table has no vSync column, so all ten levels keep the default count of 1, and switching
// level puts vSync back to 1.
QualityState::QualityState() {
    // Six general levels, then the four the game's settings screen steps through.
    const struct {
        const char* name;
        float shadowDistance;
        ShadowQuality shadows;
        float lodBias;
        int antiAliasing, pixelLights, textureLimit;
    } table[] = {
        {"Very Low", 15, ShadowQuality::Disable, 0.3f, 0, 0, 1},
        {"Low", 20, ShadowQuality::Disable, 0.4f, 0, 0, 0},
        {"Medium", 20, ShadowQuality::HardOnly, 0.7f, 0, 1, 0},
        {"High", 40, ShadowQuality::All, 1.0f, 2, 2, 0},
        {"Very High", 70, ShadowQuality::All, 1.5f, 4, 3, 0},
        {"Ultra", 150, ShadowQuality::All, 2.0f, 8, 4, 0},
        {"Mobile Low", 0, ShadowQuality::Disable, 0.4f, 0, 0, 1},
        {"Mobile Mid", 20, ShadowQuality::HardOnly, 0.7f, 0, 1, 0},
        {"Mobile High", 40, ShadowQuality::All, 1.0f, 2, 2, 0},
        {"Mobile Ultra", 80, ShadowQuality::All, 1.5f, 4, 3, 0},
    };
    for (auto& t : table) {
        QualityLevel l;
        l.name = t.name;
        l.shadowDistance = t.shadowDistance;
        l.shadows = t.shadows;
        l.lodBias = t.lodBias;
        l.antiAliasing = t.antiAliasing;
        l.pixelLightCount = t.pixelLights;
        l.masterTextureLimit = t.textureLimit;
        // Derived, not listed: on for the levels with 4 or 8 samples, which are Very High, Ultra
        // and Mobile Ultra.
        l.softParticles = t.antiAliasing >= 4;
        levels.push_back(l);
    }
    // Index 3 is "High". The copy is made directly, so `changes` still reads 0 at the start.
    current = 3;
    active = levels[current];
}

std::vector<std::string> QualitySettings::Names() {
    std::vector<std::string> out;
    for (auto& l : State().levels) out.push_back(l.name);
    return out;
}

int QualitySettings::LevelCount() { return static_cast<int>(State().levels.size()); }
int QualitySettings::GetQualityLevel() { return State().current; }

bool QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    QualityState& s = State();
    if (index < 0 || index >= static_cast<int>(s.levels.size())) {
        Log::Error("QualitySettings: level " + std::to_string(index) + " does not exist (there are " +
                   std::to_string(s.levels.size()) + "); kept level " + std::to_string(s.current));
        return false;
    }
    s.current = index;
    // The whole struct is replaced, so single edits are lost: a shadow distance of 25 set on High
    // becomes 70 when level 4 is chosen.
    s.active = s.levels[static_cast<size_t>(index)];
    // Counts a repeat of the current level too, since that also resets the active values.
    ++s.changes;
    return true;
}

// Does nothing at the last level. The list is one sequence, so a step up from Ultra (5) lands on
// Mobile Low (6).
void QualitySettings::IncreaseLevel() {
    if (GetQualityLevel() + 1 < LevelCount()) SetQualityLevel(GetQualityLevel() + 1);
}

void QualitySettings::DecreaseLevel() {
    if (GetQualityLevel() > 0) SetQualityLevel(GetQualityLevel() - 1);
}

const QualityLevel* QualitySettings::Level(int index) {
    auto& levels = State().levels;
    // Points into the vector itself, so the result holds only until the list is changed in size.
    return index >= 0 && index < static_cast<int>(levels.size()) ? &levels[static_cast<size_t>(index)] : nullptr;
}

namespace {
// True means refused, and the caller returns without storing. NaN and infinities fail the first
// test; 0 is accepted.
bool RefuseBad(float value, const char* what) {
    if (std::isfinite(value) && value >= 0.0f) return false;
    Log::Error(std::string("QualitySettings: ") + what + " " + std::to_string(value) +
               " refused (must be a number of at least 0)");
    return true;
}
}  // namespace

bool QualitySettings::SetShadowDistance(float d) {
    if (RefuseBad(d, "shadow distance")) return false;
    State().active.shadowDistance = d;
    return true;
}

bool QualitySettings::SetLodBias(float bias) {
    if (RefuseBad(bias, "LOD bias")) return false;
    State().active.lodBias = bias;
    return true;
}

void QualitySettings::SetVSyncCount(int count) { State().active.vSyncCount = std::clamp(count, 0, 4); }

void QualitySettings::SetAntiAliasing(int samples) {
    // 0, 2, 4 or 8 samples; anything else goes to the nearest lower one.
    State().active.antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}

void QualitySettings::SetPixelLightCount(int count) { State().active.pixelLightCount = std::max(count, 0); }
// Out-of-range values are clamped without a log: 5 becomes 3 and -1 becomes 0.
void QualitySettings::SetMasterTextureLimit(int limit) { State().active.masterTextureLimit = std::clamp(limit, 0, 3); }

}  // namespace engine
