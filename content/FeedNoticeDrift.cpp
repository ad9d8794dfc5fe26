/*
 * Slides a notice down from wherever it stood when enabled, starting afresh at each enable.
 */
#include "content/FeedNoticeDrift.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace content {

void FeedNoticeDrift::OnEnable() {
    age_ = 0;
    if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) start_ = rect->AnchoredPosition();
}

void FeedNoticeDrift::Update() {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return;
    age_ += engine::Time::DeltaTime();
    // Computed from the start point, not accumulated: at Speed 80, half a second gives 40 units
    // down.
    rect->SetAnchoredPosition({start_.x, start_.y - Speed * age_});
}

}  // namespace content
