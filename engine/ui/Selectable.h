#pragma once
#include "engine/core/Behaviour.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Base of the controls that take pointer input (buttons, toggles, sliders, scroll bars). A
// control answers only while it is interactable itself and every enabled canvas group above it
// allows interaction. It tracks whether it is pressed or hovered; the colour transitions of a
// renderer are not modelled.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    Selectable() = default;
    // A copy starts neither pressed nor hovered.
    Selectable(const Selectable& other);

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Interactable and allowed by the canvas groups above.
    bool IsInteractable() const;
    Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_.Reset(graphic); }

    bool IsPressed() const { return pressed_; }
    bool IsHighlighted() const { return hovered_; }

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

private:
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace engine
