/*
 * Chooses a quality tier from free memory and frame rate, applies it to the engine and tells
 * listeners and analytics. Update measures the frame rate at intervals and calls
 * AdjustQualitySettings, which compares memory with the thresholds and picks a tier setter; the
 * setters go through Apply, where CurrentQuality changes. A battery loop, started by the first
 * Update that finds the switches on, runs beside this and suspends AdjustQualitySettings through
 * isBatteryLow. Start must come before any resolution change, since it records the native size
 * that is halved and restored.
 */
#include "services/QualityAdjuster.h"

#include <cmath>
#include <exception>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/render/QualitySettings.h"
#include "services/AdsConfig.h"
#include "services/FirebaseManager.h"
#include "services/Quillora.h"

using engine::QualitySettings;

namespace {
constexpr float kBatteryCheckSeconds = 70;
constexpr float kLowBattery = 0.2f;
// Passed to Apply as the texture limit to leave the engine's present limit alone.
constexpr int kUnchanged = -1;
}  // namespace

const char* ToString(DeviceQualityLevel level) {
    switch (level) {
        case DeviceQualityLevel::Poor: return "Poor";
        case DeviceQualityLevel::Low: return "Low";
        case DeviceQualityLevel::Medium: return "Medium";
        case DeviceQualityLevel::High: return "High";
        case DeviceQualityLevel::UltraHigh: return "UltraHigh";
        case DeviceQualityLevel::UnDefined: break;
    }
    return "UnDefined";
}

QualityAdjuster* QualityAdjuster::LocateInstance() {
    QualityAdjuster* found = engine::FindObjectOfType<QualityAdjuster>();
    if (found) found->RegisterInstance();
    return found;
}

void QualityAdjuster::log(const std::string& text) { Quillora::log("Quality Adjuster:: " + text); }

void QualityAdjuster::Awake() {
    // Both tests matter: LocateInstance may have registered this object before its Awake, and then
    // it must not be destroyed as a duplicate.
    if (!RegisterInstance() && !IsTheInstance()) {
        engine::Destroy(&gameObject());
        return;
    }
    // The hook looks the instance up on each call instead of capturing this, so it holds no
    // pointer to a destroyed object; with no instance the device does not count as poor.
    FirebaseManager::Instance().qualityIsPoor = [] {
        QualityAdjuster* adjuster = Instance();
        return adjuster && adjuster->CurrentQuality == DeviceQualityLevel::Poor;
    };
}

void QualityAdjuster::Start() {
    width = engine::Screen::Width();
    height = engine::Screen::Height();
    ReadSwitches();
}

void QualityAdjuster::OnDestroy() {
    lowMemoryHandler_ = false;
    // Tested before UnregisterInstance, while the answer still holds. A duplicate being destroyed
    // must not remove the hook that the real instance installed.
    if (IsTheInstance()) FirebaseManager::Instance().qualityIsPoor = {};
    UnregisterInstance();
}

void QualityAdjuster::ReadSwitches() {
    const LaterManagerSettings& s = PlaceholderReader::Instance().later;
    EnableQualityAdjuster = s.EnableQualityAdjuster;
    KeepCheckingQuality = s.KeepCheckingQuality;
    ChangeResolution = s.ChangeResolution;
}

void QualityAdjuster::Update() {
    if (!EnableQualityAdjuster || !KeepCheckingQuality) return;
    const float now = engine::Time::GameTime();
    if (now - lastCheckTime > checkInterval) {
        const float frame = engine::Time::SmoothDeltaTime();
        // A smoothed frame time of 0.03 s gives 33.3, stored as 33. A zero frame time keeps the
        // previous average and avoids dividing by zero.
        if (frame > 0) averageFrameRate = static_cast<int>(std::nearbyint(1.0f / frame));  // ties to even
        log("Average FPS: " + std::to_string(averageFrameRate));
        AdjustQualitySettings("IntervalCheckUpdated");
        lastCheckTime = now;
    }
    if (!DoOnce) {
        DoOnce = true;
        AdjustQualitySettings("DoOnceUpdate");
        // Should this block run again, the old loop is stopped first so that two never run side by
        // side.
        if (batteryChecks_) StopCoroutine(batteryChecks_);
        batteryChecks_ = StartCoroutine(BatteryChecks());
        lowMemoryHandler_ = true;  // once, however often this block runs
    }
    // Apply may have announced the tier before anyone subscribed, so the current one is announced
    // once more as soon as a listener exists.
    if (QualityChaged.Count() > 0 && !iscalled) {
        iscalled = true;
        QualityChaged(CurrentQuality);
    }
}

engine::Routine QualityAdjuster::BatteryChecks() {
    for (;;) {
        CheckBatteryStatus();
        co_await engine::WaitForSeconds{kBatteryCheckSeconds};
    }
}

// Apart from the undefined start, this only lowers the tier: a High device that drops to Medium
// stays there when its memory recovers. Nothing is changed while the battery is low. If reading
// the device facts throws, the default facts are used.
void QualityAdjuster::AdjustQualitySettings(const std::string& caller) {
    if (isBatteryLow) return;
    DeviceFacts facts;
    try {
        facts = deviceFacts ? deviceFacts() : DeviceFacts{};
    } catch (const std::exception& e) {
        log(std::string("Failed to get available RAM: ") + e.what());
    }
    totalMemory = facts.totalMemoryMB;
    usedMemory = facts.usedMemoryMB;
    availableMemory = totalMemory - usedMemory;
    log("Total " + std::to_string(totalMemory) + " MB, used " + std::to_string(usedMemory) + " MB, available " +
        std::to_string(availableMemory) + " MB (" + caller + ")");
    // A reported free figure replaces the computed one; a negative value means none was reported.
    // With 4000 MB total, 3000 used and 1200 free, the tests below work with 1200, not 1000.
    if (facts.freeMemoryMB >= 0) availableMemory = facts.freeMemoryMB;
    deviceTemp = facts.temperature;
    log("Free memory " + std::to_string(availableMemory) + " MB, device temperature " + std::to_string(deviceTemp) + ", quality " +
        ToString(CurrentQuality) + ", change resolution " + (ChangeResolution ? "true" : "false"));

    const long m = availableMemory;
    const int fps = averageFrameRate;
    const DeviceQualityLevel tier = CurrentQuality;
    const bool poorOrLow = tier == DeviceQualityLevel::Poor || tier == DeviceQualityLevel::Low;
    auto lowered = [&](DeviceQualityLevel level, const char* event, const char* text) {
        if (level == DeviceQualityLevel::Poor) SetPoorQuality();
        else SetLowQuality();
        log(std::string("Applying ") + text + "-quality settings due to low memory " + std::to_string(m) + " or FPS drop " +
            std::to_string(fps) + ".");
        AdjustDynamicResolution();
        Report(level, event, m);
    };
    // Memory is judged before frame rate: below the poor threshold the tier is Poor at any speed,
    // while a slow device with enough memory goes no lower than Low.
    if (m < PoorMemoryThreshold && tier != DeviceQualityLevel::Poor) return lowered(DeviceQualityLevel::Poor, "PoorQuality", "poor");
    if (m >= PoorMemoryThreshold && m < lowMemoryThreshold && !poorOrLow) return lowered(DeviceQualityLevel::Low, "LowQuality", "low");
    if (m >= lowMemoryThreshold && fps < minTargetFrameRate && !poorOrLow) return lowered(DeviceQualityLevel::Low, "LowQuality", "low");

    // Only ever down a step, or up from the undefined start.
    const bool aboveMedium = tier == DeviceQualityLevel::High || tier == DeviceQualityLevel::UltraHigh || tier == DeviceQualityLevel::UnDefined;
    const bool aboveHigh = tier == DeviceQualityLevel::UltraHigh || tier == DeviceQualityLevel::UnDefined;
    if (m >= lowMemoryThreshold && m < mediumMemoryThreshold && aboveMedium) {
        SetMediumQuality();
        log("Applying medium-quality settings.");
        Report(DeviceQualityLevel::Medium, "MedQuality", m);
    } else if (m >= mediumMemoryThreshold && m < highMemoryThreshold && aboveHigh) {
        SetHighQuality();
        log("Applying high-quality settings.");
        Report(DeviceQualityLevel::High, "HighQuality", m);
    } else if (m >= highMemoryThreshold && tier == DeviceQualityLevel::UnDefined) {
        SetUltraQuality();
        log("Applying ultra-quality settings.");
        Report(DeviceQualityLevel::UltraHigh, "UltraQuality", m);
    } else {
        log(std::string("Quality Settings Remains Unchanged to ") + ToString(CurrentQuality) + " with Change Resolution Value " +
            (ChangeResolution ? "True" : "False"));
    }
}

// Analytics is optional here: events are skipped until Firebase is usable, and a failure is
// logged, so the tier change itself still stands.
void QualityAdjuster::Report(DeviceQualityLevel, const char* event, long memory) {
    if (!FirebaseManager::Instance().isFirebaseOkToUse()) return;
    try {
        Quillora::logEventWithIntValueParameter(event, "AvaileableMemory", static_cast<int>(memory));
    } catch (const std::exception& e) {
        log(std::string("Exeption Logging Quality event ") + e.what());
    }
}

void QualityAdjuster::Apply(DeviceQualityLevel level, const QualityTierSettings& settings, int textureLimit, int antiAliasing) {
    applied = settings;
    QualitySettings::SetShadows(settings.shadows ? engine::ShadowQuality::All : engine::ShadowQuality::Disable);
    QualitySettings::SetShadowDistance(settings.shadowDistance);
    if (textureLimit != kUnchanged) QualitySettings::SetMasterTextureLimit(textureLimit);
    QualitySettings::SetAntiAliasing(antiAliasing);
    QualitySettings::SetVSyncCount(0);
    // Set before the event, so a listener that reads CurrentQuality sees the new tier.
    CurrentQuality = level;
    QualityChaged(level);
}

void QualityAdjuster::SetPoorQuality() {
    log("Setting POOR QUALITY...");
    // The last two arguments are the texture limit and the antialiasing. Only Poor and High set a
    // texture limit, so other tiers inherit it: going from High to Medium leaves the limit at 1.
    Apply(DeviceQualityLevel::Poor, {false, 0, 0, 0, 0, false, 30}, 3, 0);
}
void QualityAdjuster::SetLowQuality() { Apply(DeviceQualityLevel::Low, {false, 0, 0, 0, 0, false, 30}, kUnchanged, 0); }
void QualityAdjuster::SetMediumQuality() { Apply(DeviceQualityLevel::Medium, {true, 1, 10, 1, 2, true, 45}, kUnchanged, 0); }
void QualityAdjuster::SetHighQuality() { Apply(DeviceQualityLevel::High, {true, 2, 20, 0.5f, 2, true, 60}, 1, 2); }
void QualityAdjuster::SetUltraQuality() { Apply(DeviceQualityLevel::UltraHigh, {true, 3, 30, 0.1f, 4, true, 60}, kUnchanged, 2); }

// The gap between the two limits stops the resolution from flipping back and forth. With a minimum
// of 30, a rate below 25 halves it, one above 30 restores it, and 25 to 30 changes nothing.
void QualityAdjuster::AdjustDynamicResolution() {
    if (!ChangeResolution || isBatteryLow) return;
    if (averageFrameRate < minTargetFrameRate - 5 && !lowResolution) {
        engine::Screen::SetResolution(width / 2, height / 2);
        log("Lowering resolution for SRP to " + std::to_string(width / 2) + "x" + std::to_string(height / 2));
        lowResolution = true;
        ResolutionChanged(true);
    } else if (averageFrameRate > minTargetFrameRate && lowResolution) {
        engine::Screen::SetResolution(width, height);
        log("Restoring resolution for SRP to native resolution.");
        lowResolution = false;
        ResolutionChanged(false);
    }
}

void QualityAdjuster::CheckBatteryStatus() {
    if (!KeepCheckingQuality) return;
    DeviceFacts facts = deviceFacts ? deviceFacts() : DeviceFacts{};
    if (facts.discharging && facts.batteryLevel < kLowBattery) {
        isBatteryLow = true;
        EnableBatterySavingMode();
        log("Battery level is low. Enabling battery-saving mode.");
        return;
    }
    // Cleared before AdjustQualitySettings, which returns at once while it is set.
    isBatteryLow = false;
    LeaveBatterySavingMode();
    AdjustQualitySettings("CheckBattery");
    log("Battery level is sufficient. Restoring standard quality settings.");
}

void QualityAdjuster::EnableBatterySavingMode() {
    QualitySettings::SetVSyncCount(0);
    applied.targetFrameRate = 30;
    // State is saved only on the first low check. A repeat 70 s later would otherwise save the
    // paused, silent listener as the state to return to.
    if (ChangeResolution && !beforeBatterySaving_) {
        // The first value records whether this mode does the halving; if AdjustDynamicResolution
        // has already done it, the size is left alone here and on leaving.
        Saved saved{!lowResolution, engine::AudioListener::Pause(), engine::AudioListener::Volume()};
        if (saved.resolution) engine::Screen::SetResolution(width / 2, height / 2);
        engine::AudioListener::SetPause(true);
        engine::AudioListener::SetVolume(0);
        beforeBatterySaving_ = saved;
    }
    log("Battery-saving mode enabled.");
}

// Battery saving ends: the resolution, the listener's pause and its volume go back to what the
// mode found, so a charged phone does not stay silent at half resolution.
void QualityAdjuster::LeaveBatterySavingMode() {
    if (!beforeBatterySaving_) return;
    const Saved saved = *beforeBatterySaving_;
    // Emptied so that the next low-battery spell saves the state afresh.
    beforeBatterySaving_.reset();
    if (saved.resolution) engine::Screen::SetResolution(width, height);
    engine::AudioListener::SetPause(saved.pause);
    engine::AudioListener::SetVolume(saved.volume);
}

// Acts on one warning only, and only after Update has armed it. It goes to Low directly, without
// looking at the memory thresholds.
void QualityAdjuster::OnLowMemory() {
    if (!lowMemoryHandler_) return;
    log("Low memory warning received.");
    SetLowQuality();
    lowMemoryHandler_ = false;
}
