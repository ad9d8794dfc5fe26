/*
 * Resolves a slash-separated path to an object and measures the upright box around its corners, if
 * it is active and has a RectTransform.
 */
#include "engine/play/UiElements.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine::play {

GameObject* FindElement(std::string_view path) {
    const size_t slash = path.find('/');
    // Without a slash the length is npos, so the whole path is the name; "HUD/PausePanel" splits
    // into "HUD" and "PausePanel".
    GameObject* head = GameObject::Find(path.substr(0, slash));
    if (!head || slash == std::string_view::npos) return head;
    Transform* t = head->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
}

std::optional<Rect> ElementRect(std::string_view path) {
    GameObject* go = FindElement(path);
    if (!go || !go->ActiveInHierarchy()) return std::nullopt;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    const auto c = rt->GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // Taking the extremes of the corners keeps the box upright even when the element is rotated.
    for (const Vector3& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

}  // namespace engine::play
