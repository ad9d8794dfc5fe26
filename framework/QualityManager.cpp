/*
 * Keeps the graphics level, far clip and traffic counts in the profile store and pushes them to
 * the engine. SetQuality is the common path: ChangeQuality and Start feed it, and it stores the
 * values, sets the shader level of detail and raises updateQuality, while the engine level, fog
 * and camera clip wait behind WaitingPanelController when there is one. The button and slider
 * reread the store on that event. ApplyShaderLOD and ChangeFog also read the store, so their
 * result depends on what was written before them.
 */
#include "framework/QualityManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "framework/BaseProfile.h"
#include "common/Services.h"
#include "framework/Preferences.h"

namespace {
constexpr const char* kQualityLevel = "QualityLevel";
constexpr const char* kFarClipPlane = "FarClipPlane";
constexpr const char* kMaxCountVehicles = "MaxCountVehicles";
constexpr const char* kMaxCountPedestrians = "MaxCountPedestrians";

// A stored value outside its range (an old build, a hand edit) is clamped, logged once per read.
int ReadClamped(const char* name, int fallback, int low, int high) {
    int stored = BaseProfile::ResolveValue<int32_t>(name, fallback);
    if (stored >= low && stored <= high) return stored;
    // The store itself is not corrected, so a far clip of 1000 reads as 650 and is reported again
    // at the next read.
    int clamped = std::clamp(stored, low, high);
    engine::Log::Error(std::string("QualityManager: stored ") + name + " " + std::to_string(stored) + " is outside " +
                       std::to_string(low) + ".." + std::to_string(high) + "; using " + std::to_string(clamped));
    return clamped;
}

int ClampCount(int value, int low, int high) {
    if (value > high) value = high;
    if (value <= low) value = low;
    return value;
}

// The camera rig's camera, else the main camera; none without the camera view.
engine::Camera* RigCamera() {
    const ICameraView* view = Services::Current().cameraView.Get();
    if (!view) return nullptr;
    engine::Camera* camera = view->ViewCamera();
    return camera ? camera : engine::Camera::Main();
}
}  // namespace

// An unknown stored level is no step at all: it reads as the lowest, the cheapest to draw, rather
// than the nearest end of the range (a huge value must not switch everything on).
int QualityManager::QualityLevel() {
    const int stored = BaseProfile::ResolveValue<int32_t>(kQualityLevel, LowQualityLevelIndex);
    // A stored 42 fails this test and reads as 6, where a clamp would give 9.
    if (stored >= LowQualityLevelIndex && stored <= UltraQualityLevelIndex) return stored;
    engine::Log::Error(std::string("QualityManager: stored ") + kQualityLevel + " " + std::to_string(stored) + " is outside " +
                       std::to_string(LowQualityLevelIndex) + ".." + std::to_string(UltraQualityLevelIndex) + "; using the Low level " +
                       std::to_string(LowQualityLevelIndex));
    return LowQualityLevelIndex;
}
void QualityManager::SetQualityLevel(int level) { BaseProfile::StoreValue<int32_t>(level, kQualityLevel); }
int QualityManager::FarClipPlane() { return ReadClamped(kFarClipPlane, LowQualityClipPlane, MinFarClipPlane, MaxFarClipPlane); }
void QualityManager::SetFarClipPlane(int farClip) { BaseProfile::StoreValue<int32_t>(farClip, kFarClipPlane); }
// The counts are limited on writing, not on reading: a stored number comes back as it is.
int QualityManager::CountVehicles() { return BaseProfile::ResolveValue<int32_t>(kMaxCountVehicles, 5); }
void QualityManager::SetCountVehiclesValue(int value) {
    BaseProfile::StoreValue<int32_t>(ClampCount(value, MinCountVehicles, MaxCountVehicles), kMaxCountVehicles);
}
int QualityManager::CountPedestrians() { return BaseProfile::ResolveValue<int32_t>(kMaxCountPedestrians, 5); }
void QualityManager::SetCountPedestriansValue(int value) {
    BaseProfile::StoreValue<int32_t>(ClampCount(value, MinCountPedestrians, MaxCountPedestrians), kMaxCountPedestrians);
}

QualityLvls QualityManager::QualityLvl() {
    int level = QualityLevel();
    // Levels 7, 8 and 9 become 1, 2 and 3, so 8 is High. QualityLevel yields 6 to 9, which leaves
    // level 6 for the return below.
    if (level >= MidQualityLevelIndex && level <= UltraQualityLevelIndex) return static_cast<QualityLvls>(level - 6);
    return QualityLvls::Low;
}

// With change false the engine's level, fog and camera are left alone; the store, the shader level
// of detail and the listeners are updated either way.
void QualityManager::SetQuality(int level, int farClip, bool change) {
    if (change) {
        // Captured by value, since the panel runs this after its wait, when SetQuality has already
        // returned.
        auto apply = [level, farClip] {
            engine::QualitySettings::SetQualityLevel(level);
            ChangeFog(false);
            if (engine::Camera* camera = RigCamera()) camera->SetFarClipPlane(static_cast<float>(farClip));
        };
        if (WaitingPanelController* panel = WaitingPanelController::Instance()) panel->StartWaiting(apply);
        else {
            engine::Log::Error("QualityManager: no WaitingPanelController, the quality is applied at once");
            apply();
        }
    }
    SetQualityLevel(level);
    // Takes the level from the store, so it has to follow SetQualityLevel; ahead of it, the
    // previous level's shader limit would be set.
    ApplyShaderLOD();
    SetFarClipPlane(farClip);
    // Raised last because the event carries no values and its listeners reread the level and far
    // clip from the store.
    updateQuality.Raise();
}

void QualityManager::ChangeQuality(QualityLvls lvl, bool setNow) {
    switch (lvl) {
        case QualityLvls::Low: ChangeQuality(LowQualityLevelIndex, setNow); break;
        case QualityLvls::Mid: ChangeQuality(MidQualityLevelIndex, setNow); break;
        case QualityLvls::High: ChangeQuality(HighQualityLevelIndex, setNow); break;
        case QualityLvls::Ultra: ChangeQuality(UltraQualityLevelIndex, setNow); break;
    }
}

void QualityManager::ChangeQuality(int level, bool setNow) {
    // The far clip grows by 200 per level: 7 gives 250, 8 gives 450, 9 gives 650. At 6 the formula
    // would give 50, below MinFarClipPlane, so Low has its own constant, and levels outside 7..9
    // end there too.
    if (level >= MidQualityLevelIndex && level <= UltraQualityLevelIndex) SetQuality(level, 200 * level - 1150, setNow);
    else SetQuality(LowQualityLevelIndex, LowQualityClipPlane, setNow);
}

void QualityManager::ChangeFog(bool disable) {
    // Zombie mode keeps whatever fog is set, even when disable is true.
    if (Preferences::IsZombieMode() == 1) return;
    if (QualityLevel() == LowQualityLevelIndex || disable) {
        engine::RenderSettings::SetFog(false);
        return;
    }
    engine::RenderSettings::SetFog(true);
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    engine::RenderSettings::SetFogStartDistance(0);
    // Fog is complete at half the far clip, for example at 225 for a clip of 450, so distant
    // objects fade out well before the camera cuts them off.
    engine::RenderSettings::SetFogEndDistance(static_cast<float>(FarClipPlane()) * 0.5f);
}

void QualityManager::ApplyShaderLOD() {
    switch (QualityLevel()) {
        case 7: m_ShaderLod = 700; break;
        case 8: m_ShaderLod = 800; break;
        case 9: m_ShaderLod = 900; break;
        default: m_ShaderLod = 600; break;
    }
    engine::Shader::SetGlobalMaximumLod(m_ShaderLod);
}

void QualityManager::SetCountVehicles(int value) {
    SetCountVehiclesValue(value);
    // The notice carries no number, so the new limit must be in the store before it is sent.
    if (ITrafficLimitsView* view = Services::Current().trafficLimitsView.Get()) view->TrafficLimitsChanged();
}
void QualityManager::SetCountPedestrians(int value) {
    SetCountPedestriansValue(value);
    if (ITrafficLimitsView* view = Services::Current().trafficLimitsView.Get()) view->TrafficLimitsChanged();
}

void QualityManager::ChangeCameraCliping(float farClip) {
    // The fraction is dropped once, so camera and store hold the same number: 312.9 becomes 312 in
    // both.
    int f = static_cast<int>(std::trunc(farClip));
    if (engine::Camera* camera = RigCamera()) camera->SetFarClipPlane(static_cast<float>(f));
    SetFarClipPlane(f);
    // Comes after SetFarClipPlane because the fog distance is computed from the stored far clip.
    ChangeFog(false);
}

// Reapplies the saved settings. SetQuality also writes them back, so an out-of-range stored value
// is replaced by the usable one that was read.
void QualityManager::Start() { SetQuality(QualityLevel(), FarClipPlane(), true); }

// ---- WaitingPanelController ----

void WaitingPanelController::StartWaiting(std::function<void()> callback) {
    // The stopped routine does not reach the line that hides the panel, so the panel stays up
    // until the new routine ends.
    if (running_) StopCoroutine(running_);
    running_ = StartCoroutine(Waiting(std::move(callback)));
}

// The callback is a value parameter so that the coroutine keeps its own copy across the waits; a
// reference would dangle once StartWaiting returns.
engine::Routine WaitingPanelController::Waiting(std::function<void()> callback) {
    if (PanelWaiting) PanelWaiting->SetActive(true);
    co_await engine::WaitForSecondsRealtime{WaitBefore};
    if (callback) callback();
    co_await engine::WaitForSecondsRealtime{WaitAfter};
    if (PanelWaiting) PanelWaiting->SetActive(false);
    // Clears the handle so that the next StartWaiting does not try to stop a finished routine.
    running_ = {};
}

// ---- QualityButton, QualitySlider ----

void QualityButton::Awake() { subscription_ = QualityManager::updateQuality.Add(*this, [this] { UpdateButtonState(); }); }
// The event is static and outlives this button, and the handler captures this, so it has to be
// removed here.
void QualityButton::OnDestroy() { QualityManager::updateQuality.Remove(subscription_); }
void QualityButton::UpdateButtonState() {
    if (OnStateObject) OnStateObject->SetActive(QualityManager::QualityLvl() == QualityLvl);
}

void QualitySlider::Awake() {
    if (!slider) slider = engine::Ref<engine::Slider>(GetComponentInChildren<engine::Slider>(true));
    AdjustSliderLimits();
    subscription_ = QualityManager::updateQuality.Add(*this, [this] { UpdateSlider(); });
}
void QualitySlider::OnDestroy() { QualityManager::updateQuality.Remove(subscription_); }

void QualitySlider::AdjustSliderLimits() {
    engine::Slider* s = slider.Get();
    if (!s) return;
    // The limits move in an order that lets the slider take the stored far clip before the last
    // one is set. From a value of 0 the maximum is raised first, then the value is set, then the
    // minimum rises to 180; from 180 upwards the order is mirrored.
    if (s->Value() < QualityManager::MinFarClipPlane) {
        s->SetMaxValue(static_cast<float>(QualityManager::MaxFarClipPlane));
        UpdateSlider();
        s->SetMinValue(static_cast<float>(QualityManager::MinFarClipPlane));
    } else {
        s->SetMinValue(static_cast<float>(QualityManager::MinFarClipPlane));
        UpdateSlider();
        s->SetMaxValue(static_cast<float>(QualityManager::MaxFarClipPlane));
    }
}

void QualitySlider::UpdateSlider() {
    // Set without notifying, so that showing the stored value does not count as a change of the
    // slider.
    if (engine::Slider* s = slider.Get()) s->SetValueWithoutNotify(static_cast<float>(QualityManager::FarClipPlane()));
}

void QualitySlider::ChangeValue(float value) {
    // Instance throws when the scene has no QualityManager; the store-only path below is static
    // and does not need one.
    if (ApplyNow) QualityManager::Instance().ChangeCameraCliping(value);
    else QualityManager::SetFarClipPlane(static_cast<int>(std::trunc(value)));
}
