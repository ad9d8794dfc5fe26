#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Slider.h"

enum class QualityLvls : int32_t { Low = 0, Mid = 1, High = 2, Ultra = 3 };

// The player's graphics and population settings (profile store) and their application: an engine
// quality level 6..9 with its far clip and shader level of detail, the distance fog that follows
// the far clip, and the vehicle and pedestrian limits.
class QualityManager : public engine::Behaviour,
                       public engine::SceneInstance<QualityManager, engine::Registration::LastWins, engine::WhenMissing::Throw> {
public:
    static constexpr int LowQualityLevelIndex = 6, MidQualityLevelIndex = 7, HighQualityLevelIndex = 8, UltraQualityLevelIndex = 9;
    static constexpr int LowQualityClipPlane = 180, MidQualityClipPlane = 250, HighQualityClipPlane = 450, UltraQualityClipPlane = 650;
    static constexpr int MinFarClipPlane = 180, MaxFarClipPlane = 650;
    static constexpr int MinCountVehicles = 3, MaxCountVehicles = 10, MinCountPedestrians = 3, MaxCountPedestrians = 10;

    static inline engine::Event<> updateQuality;  // raised after every SetQuality
    static inline int32_t m_ShaderLod = 900;
    // Put back by engine::ProcessState::Reset (tests), with the rest of the process.
    static inline const bool kResetsShaderLod = engine::ProcessState::OnReset([] { m_ShaderLod = 900; });

    // A stored level outside 6..9 or a far clip outside 180..650 reads clamped, with a logged error.
    static int QualityLevel();
    static void SetQualityLevel(int level);
    static int FarClipPlane();
    static void SetFarClipPlane(int farClip);
    static int CountVehicles();
    static void SetCountVehiclesValue(int value);  // clamps to 3..10
    static int CountPedestrians();
    static void SetCountPedestriansValue(int value);
    static QualityLvls QualityLvl();

    static void SetQuality(int level, int farClip, bool change);
    static void ChangeQuality(QualityLvls lvl, bool setNow);
    static void ChangeQuality(int level, bool setNow);
    static void ChangeFog(bool disable);
    static void ApplyShaderLOD();
    static void SetCountVehicles(int value);
    static void SetCountPedestrians(int value);

    void ChangeCameraCliping(float farClip);

    void Awake() override { RegisterInstance(); }
    void Start() override;
    void OnDestroy() override { UnregisterInstance(); }
};

// Shows a panel while a new quality level is applied behind it (real time: runs while paused).
class WaitingPanelController
    : public engine::Behaviour,
      public engine::SceneInstance<WaitingPanelController, engine::Registration::LastWins, engine::WhenMissing::FindInScene> {
public:
    static constexpr float WaitBefore = 2.0f, WaitAfter = 1.0f;
    engine::Ref<engine::GameObject> PanelWaiting;

    // A second call stops the first wait (its callback never runs) and starts over.
    void StartWaiting(std::function<void()> callback);

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }

private:
    engine::Routine Waiting(std::function<void()> callback);
    engine::RoutineHandle running_;
};

class QualityButton : public engine::Behaviour {
public:
    bool ApplyNow = true;
    QualityLvls QualityLvl = QualityLvls::Low;
    engine::Ref<engine::GameObject> OnStateObject;

    void Awake() override;
    void OnEnable() override { UpdateButtonState(); }
    void OnDestroy() override;
    void UpdateButtonState();
    void SetQualityLvl() { QualityManager::ChangeQuality(QualityLvl, ApplyNow); }

private:
    int subscription_ = 0;
};

class QualitySlider : public engine::Behaviour {
public:
    bool ApplyNow = true;
    engine::Ref<engine::Slider> slider;

    void Awake() override;
    void OnEnable() override { UpdateSlider(); }
    void OnDestroy() override;
    void AdjustSliderLimits();
    void UpdateSlider();
    void ChangeValue(float value);

private:
    int subscription_ = 0;
};
