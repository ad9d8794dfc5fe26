#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// A window that shows a boss mission's icon and texts (the briefing and the defeat window).
class MissionTextsView : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Text> m_TitleLabel, m_DefinitionLabel, m_ObjectiveLabel;
    void SetIcon(const std::string& sprite);
    void SetTitle(const std::string& text);
    void SetDefinition(const std::string& text);
    void SetObjective(const std::string& text);
};
class DefeatMissionView : public MissionTextsView {};
class StartMissionView : public MissionTextsView {
public:
    engine::Ref<engine::Transform> m_RewardHolder;
    engine::Transform* GetRewardHolder() const { return m_RewardHolder.Get(); }
};

// One reward line of the briefing.
class RewardView : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Text> m_Label;
    void SetIcon(const std::string& sprite);
    void SetIcon(const std::string& sprite, const engine::Color& color);
    void SetLabel(const std::string& text);
};

// The boss health bar; it shakes for a second (at m_ShakeSpeed 1) after every hit.
class BossView : public engine::Behaviour {
public:
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Text> m_Label;
    engine::Ref<engine::Slider> m_Slider;
    engine::Ref<engine::Transform> m_Holder;
    engine::AnimationCurve m_OffsetX, m_OffsetY;
    float m_ShakePower = 1, m_ShakeSpeed = 1, m_TimerShake = 1;

    void SetIcon(const std::string& sprite);
    void SetLabel(const std::string& text);
    void SetSlider(float value);
    float SliderValue() const { return m_Slider ? m_Slider->Value() : 0; }
    void OnEnable() override { m_TimerShake = 1; }
    void Update() override;
};
