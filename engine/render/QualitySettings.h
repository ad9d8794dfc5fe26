#pragma once
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {

enum class ShadowQuality { Disable, HardOnly, All };

// The values one quality level sets.
struct QualityLevel {
    std::string name;
    float shadowDistance = 50.0f;
    ShadowQuality shadows = ShadowQuality::All;
    float lodBias = 1.0f;
    int vSyncCount = 1;  // 0: off, 1: every blank, 2: every second
    int antiAliasing = 0;
    int pixelLightCount = 2;
    int masterTextureLimit = 0;  // 0 full size, 1 half, ...
    bool softParticles = false;
};

// The list of levels and the current one, per World. Setting a level copies its values into the
// current settings; a setter changes the current settings only (as the level's values stay for
// the next switch). Indices outside the list are refused with a logged error.
struct QualityState : WorldModule {
    QualityState();
    std::vector<QualityLevel> levels;
    int current = 0;
    QualityLevel active;
    int changes = 0;  // how many times a level was set
};

class QualitySettings {
public:
    static std::vector<std::string> Names();
    static int LevelCount();
    static int GetQualityLevel();
    // False (logged, nothing changed) for an index outside the list.
    static bool SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static void IncreaseLevel();
    static void DecreaseLevel();
    // The stored values of one level (null outside the list).
    static const QualityLevel* Level(int index);

    static float ShadowDistance() { return State().active.shadowDistance; }
    static bool SetShadowDistance(float distance);
    static ShadowQuality Shadows() { return State().active.shadows; }
    static void SetShadows(ShadowQuality q) { State().active.shadows = q; }
    static float LodBias() { return State().active.lodBias; }
    static bool SetLodBias(float bias);
    static int VSyncCount() { return State().active.vSyncCount; }
    static void SetVSyncCount(int count);
    static int AntiAliasing() { return State().active.antiAliasing; }
    static void SetAntiAliasing(int samples);
    static int PixelLightCount() { return State().active.pixelLightCount; }
    static void SetPixelLightCount(int count);
    static int MasterTextureLimit() { return State().active.masterTextureLimit; }
    static void SetMasterTextureLimit(int limit);
    static bool SoftParticles() { return State().active.softParticles; }
    static void SetSoftParticles(bool on) { State().active.softParticles = on; }

    static QualityState& State() { return World::Current().Module<QualityState>(); }
};

}  // namespace engine
