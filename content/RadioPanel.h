#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventHandlers.h"

namespace content {

// The car radio's panel on the HUD, under the pause button: the station's logo and name, and a
// button each side that tunes to the previous and the next station. Hidden until the radio is
// switched on. Names: "HUD/RadioPanel", "RadioPanel/Logo", "StationName", "RadioPrev", "RadioNext".
void BuildRadioPanel(engine::GameObject& hud);
// Hands the panel to the scene's radio manager.
void JoinRadioPanel(engine::GameObject& radioManager);

// Holds the "Radio" axis at `Direction` while a finger is on it; the radio changes the station
// when the axis comes back to 0, as it does for the keys.
class RadioTuneButton : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    float Direction = 1;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnDisable() override;

private:
    bool held_ = false;
};

inline constexpr const char* kRadioPanel = "RadioPanel";

}  // namespace content
