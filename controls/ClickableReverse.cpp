/*
 * Relays pointer events from an overlay to the handlers under it. Each event raycasts the root
 * canvas afresh and calls the active handlers on the hit objects in turn. Presses and drags also
 * record the components they reached, with a copy of the event, so that leaving or disabling the
 * overlay can end the operation on those same components, wherever the pointer is by then. A
 * normal release goes to whatever lies under the pointer and drops the press record.
 */
#include "controls/ClickableReverse.h"

#include "engine/ui/Canvas.h"

namespace {
template <class H>
std::vector<H*> HandlersOf(engine::GameObject& go, std::vector<engine::Ref<engine::Component>>& refs) {
    std::vector<H*> out;
    refs.clear();
    for (size_t i = 0; i < go.ComponentCount(); ++i) {
        engine::Component* c = go.ComponentAt(i);
        if (dynamic_cast<H*>(c) && c->IsActiveAndEnabled() && !c->IsDestroying()) refs.emplace_back(c);
    }
    for (auto& r : refs) out.push_back(dynamic_cast<H*>(r.Get()));
    return out;
}

// Calls H on every handler of the hit objects; each component called is appended to `record`.
template <class H, class Fn>
void Pass(const std::vector<engine::Ref<engine::GameObject>>& hits, Fn call,
          std::vector<engine::Ref<engine::Component>>* record) {
    for (const auto& hit : hits) {
        if (!hit) continue;
        std::vector<engine::Ref<engine::Component>> refs;
        HandlersOf<H>(*hit, refs);
        for (auto& ref : refs) {
            engine::Component* c = ref.Get();
            // An earlier handler in this pass may have destroyed or disabled this component, so it
            // is checked again just before its call.
            if (!c || !c->IsActiveAndEnabled()) continue;
            call(*dynamic_cast<H*>(c));
            if (record) record->push_back(ref);
        }
    }
}
}  // namespace

std::vector<engine::Ref<engine::GameObject>> ClickableReverse::HitsBelow(const engine::Vector2& screenPoint) {
    std::vector<engine::Ref<engine::GameObject>> out;
    engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    if (canvas) canvas = canvas->RootCanvas();
    if (!canvas) return out;
    std::vector<engine::RaycastResult> results;
    int depth = 0;
    canvas->Raycast(screenPoint, results, depth);
    // The ray can hit the overlay too, and passing the event back to it would recurse without end.
    for (const auto& r : results)
        if (r.gameObject && r.gameObject.Get() != &gameObject()) out.push_back(r.gameObject);
    return out;
}

void ClickableReverse::OnPointerDown(engine::PointerEventData& eventData) {
    downEventData = eventData;
    Pass<engine::IPointerDownHandler>(
        HitsBelow(eventData.position), [&](engine::IPointerDownHandler& h) { h.OnPointerDown(eventData); },
        &downPressedComponents);
}

void ClickableReverse::OnPointerUp(engine::PointerEventData& eventData) {
    Pass<engine::IPointerUpHandler>(
        HitsBelow(eventData.position), [&](engine::IPointerUpHandler& h) { h.OnPointerUp(eventData); }, nullptr);
    // Forgetting the press here keeps a later exit or disable from sending a second release.
    downPressedComponents.clear();
    downEventData.reset();
}

void ClickableReverse::OnPointerClick(engine::PointerEventData& eventData) {
    Pass<engine::IPointerClickHandler>(
        HitsBelow(eventData.position), [&](engine::IPointerClickHandler& h) { h.OnPointerClick(eventData); }, nullptr);
}

void ClickableReverse::OnPointerExit(engine::PointerEventData&) { EndPress(); }

void ClickableReverse::OnDrag(engine::PointerEventData& eventData) {
    dragEventData = eventData;
    Pass<engine::IDragHandler>(
        HitsBelow(eventData.position), [&](engine::IDragHandler& h) { h.OnDrag(eventData); }, &dragedComponents);
}

void ClickableReverse::OnEndDrag(engine::PointerEventData&) { EndDrag(); }

void ClickableReverse::OnDisable() {
    EndPress();
    EndDrag();
}

void ClickableReverse::EndPress() {
    // The list is emptied before the calls, so a handler that disables the overlay re-enters here
    // and finds nothing to release twice.
    auto pressed = std::move(downPressedComponents);
    downPressedComponents.clear();
    if (downEventData) {
        // The copy stays valid if a handler causes downEventData to be reset during the loop.
        engine::PointerEventData data = *downEventData;
        for (auto& ref : pressed)
            if (auto* h = dynamic_cast<engine::IPointerUpHandler*>(ref.Get())) h->OnPointerUp(data);
    }
}

void ClickableReverse::EndDrag() {
    auto dragged = std::move(dragedComponents);
    dragedComponents.clear();
    if (dragEventData) {
        engine::PointerEventData data = *dragEventData;
        // The record holds drag handlers; those that don't also handle the end of a drag are
        // passed over.
        for (auto& ref : dragged)
            if (auto* h = dynamic_cast<engine::IEndDragHandler*>(ref.Get())) h->OnEndDrag(data);
    }
}
