#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A control that runs its click listeners when it is clicked (a press and release over it).
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<>& OnClick() { return onClick_; }

    // A click from code: runs the listeners when the button is active, enabled and interactable,
    // as a pointer click would (OnClick().Invoke() runs them unconditionally).
    void Click();

    void OnPointerClick(PointerEventData& eventData) override;

private:
    UIEvent<> onClick_;
};

}  // namespace engine
