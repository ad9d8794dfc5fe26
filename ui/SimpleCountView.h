#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

// What a badge shows: whether to show it and its number, read every UpdateDelay seconds.
class CountScriptable {
public:
    virtual ~CountScriptable() = default;
    float updateDelay = 1;
    float UpdateDelay() const { return updateDelay; }
    virtual bool NeedShow() = 0;
    virtual std::string GetValue() = 0;
};

// A HUD badge: every UpdateDelay seconds of unscaled time it asks its counter whether to show and
// what number; it fades in and slides in from 50 units to the right as it shows, and out as it
// hides. Unscaled, so a paused game still updates its badges.
class SimpleCountView : public engine::Behaviour {
public:
    // How far right of its place the holder stands when hidden; it slides in from there.
    static constexpr float kSlide = 50;
    std::shared_ptr<CountScriptable> m_Counter;
    engine::Ref<engine::Text> m_CountLabel;
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    engine::Ref<engine::Transform> m_ViewHolder;
    engine::AnimationCurve m_AlphaCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float m_AnimationSpeed = 1;
    float m_AnimaitonProgress = 0;
    float lastUpdate = 0;
    bool visible = false;

    void OnEnable() override;
    void Update() override;

private:
    void Apply();
};
