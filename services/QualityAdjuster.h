#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/SceneInstance.h"
#include "services/DeviceFacts.h"

enum class DeviceQualityLevel { Poor = 1, Low = 2, Medium = 3, High = 4, UltraHigh = 5, UnDefined = 6 };
const char* ToString(DeviceQualityLevel level);

// The rendering values a tier sets. The engine takes the shadows, their distance, the texture
// limit, anti-aliasing and vertical sync; the rest is kept here for a renderer that has them.
struct QualityTierSettings {
    bool shadows = true;
    int shadowResolution = 0;  // 0 none, 1 medium, 2 high, 3 very high
    float shadowDistance = 0, nearPlaneOffset = 0;
    int cascades = 0;
    bool anisotropic = false;
    int targetFrameRate = -1;
};

// Follows the device: picks a quality tier from the free memory, the frame rate and the battery,
// applies the tier's rendering settings, halves the resolution while the frame rate stays low,
// and saves the battery when it runs low. Its switches come from the placement configuration.
// One per process, under the ad facade; the analytics side runs its first adjustment.
class QualityAdjuster : public engine::Behaviour,
                        public engine::SceneInstance<QualityAdjuster, engine::Registration::FirstWins, engine::WhenMissing::Locate> {
public:
    static QualityAdjuster* LocateInstance();

    bool EnableQualityAdjuster = false, KeepCheckingQuality = false, ChangeResolution = false;
    DeviceQualityLevel CurrentQuality = DeviceQualityLevel::UnDefined;
    int totalMemory = 0;
    long usedMemory = 0, availableMemory = 0;
    float checkInterval = 30, lastCheckTime = 0;
    int minTargetFrameRate = 30;
    int PoorMemoryThreshold = 500, lowMemoryThreshold = 1000, mediumMemoryThreshold = 2000, highMemoryThreshold = 3000;
    int width = 0, height = 0;
    int averageFrameRate = 31;
    bool isBatteryLow = false, DoOnce = false, iscalled = false, lowResolution = false;
    float deviceTemp = 0;
    engine::Event<DeviceQualityLevel> QualityChaged;
    engine::Event<bool> ResolutionChanged;
    // The device's facts; the system's by default, a test's own.
    std::function<DeviceFacts()> deviceFacts = [] { return ReadSystemDeviceFacts(); };
    QualityTierSettings applied;

    DeviceQualityLevel getDeviceQuality() const { return CurrentQuality; }
    void AdjustQualitySettings(const std::string& caller);
    void CheckQualityAgain() { DoOnce = false; }
    void resetCustomActionCallBack() { iscalled = false; }
    void SetPoorQuality();
    void SetLowQuality();
    void SetMediumQuality();
    void SetHighQuality();
    void SetUltraQuality();
    void CheckBatteryStatus();
    void EnableBatterySavingMode();
    void AdjustDynamicResolution();
    // The platform's low-memory warning: Low without an event; the handler then removes itself.
    void OnLowMemory();
    bool LowMemoryHandlerRegistered() const { return lowMemoryHandler_; }
    // The switches of the placement configuration.
    void ReadSwitches();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Apply(DeviceQualityLevel level, const QualityTierSettings& settings, int textureLimit, int antiAliasing);
    void Report(DeviceQualityLevel level, const char* event, long memory);
    void LeaveBatterySavingMode();
    engine::Routine BatteryChecks();
    static void log(const std::string& text);
    engine::RoutineHandle batteryChecks_;
    bool lowMemoryHandler_ = false;
    // What battery saving changed, given back when it ends.
    struct Saved {
        bool resolution = false, pause = false;
        float volume = 1;
    };
    std::optional<Saved> beforeBatterySaving_;
};
