#pragma once
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"

// A training overlay that lets the player use the real controls beneath it: every pointer event
// it gets is passed on to the handlers of what lies under the pointer.
class ClickableReverse : public engine::Behaviour,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerClickHandler,
                         public engine::IPointerExitHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
public:
    std::vector<engine::Ref<engine::Component>> downPressedComponents;
    std::vector<engine::Ref<engine::Component>> dragedComponents;
    std::optional<engine::PointerEventData> downEventData;
    std::optional<engine::PointerEventData> dragEventData;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnDisable() override;

private:
    // The objects under the pointer in the root canvas, the overlay left out.
    std::vector<engine::Ref<engine::GameObject>> HitsBelow(const engine::Vector2& screenPoint);
    void EndPress();
    void EndDrag();
};
