#pragma once
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIEvent.h"

namespace Game::UI {

// A button that clicks again and again while held: first m_repeatDelay seconds after the press,
// then at the intervals the curve gives for how long it has been repeating. Real time, so it
// works on the pause screens.
class ButtonRepeat : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    float m_repeatDelay = 1;
    engine::Ref<engine::Button> m_button;
    std::optional<engine::PointerEventData> m_pointerData;
    float m_lastTrigger = 0;
    engine::AnimationCurve m_RepeatRetriggerIntervalCurve = engine::AnimationCurve::Constant(0, 10, 0.5f);
    float repeatActivetime = 0;

    void Awake() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void Update() override;
};

}  // namespace Game::UI

// Runs its listeners when a pointer goes down on it.
class ButtonOnDown : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    engine::UIEvent<> OnDownEvents;
    void OnPointerDown(engine::PointerEventData&) override { OnDownEvents.Invoke(); }
};

// Runs its listeners when a pointer that went down on it comes up.
class ButtonOnUp : public engine::Behaviour, public engine::IPointerUpHandler {
public:
    engine::UIEvent<> OnUpEvents;
    void OnPointerUp(engine::PointerEventData&) override { OnUpEvents.Invoke(); }
};
