#pragma once
#include "content/HudStyle.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace content {

// A canvas of its own on `o`, drawn and hit over every canvas of a lower sorting order.
inline engine::Canvas& OnTop(engine::GameObject& o, int order) {
    auto* canvas = o.AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(order);
    return *canvas;
}

// A new UI object under `parent` (none: a root) on such a canvas, laid out at the HUD's scale.
inline engine::GameObject* Layer(const char* name, engine::Transform* parent, int order) {
    engine::GameObject* o = engine::CreateUIObject(name, parent);
    hud::ScaleCanvas(OnTop(*o, order));
    return o;
}

}  // namespace content
