/*
 * Shows a stat as a scaled bar with a label that copies the camera's rotation. Start fills in
 * references that were not set, and UpdateDisplayValue then shows or hides the children and
 * refreshes them.
 */
#include "character/WorldStatBar.h"

#include "character/StatFormat.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

void WorldStatBar::Start() {
    CharacterStatDisplay::Start();
    if (!CamTrf) {
        if (engine::Camera* camera = engine::Camera::Main()) CamTrf = &camera->transform();
    }
    if (!TextMesh) TextMesh = GetComponentInChildren<engine::Text>(true);
    if (Children.empty()) {
        // The bar's own transform is left out, since switching its object off would disable this
        // component along with the picture.
        for (engine::Transform* t : GetComponentsInChildren<engine::Transform>(true))
            if (t != &transform()) Children.emplace_back(&t->gameObject());
    }
}

void WorldStatBar::UpdateDisplayValue() {
    if (current > 0 && current < max) {
        SetStatBarActive(true);
        // The range test above guarantees max is over 0 here. A stat of 30 out of 120 gives 0.25,
        // an x scale of 0.25 and the label 25/100.
        percentage = current / max;
        if (engine::Transform* front = SpriteFrontTrf.Get()) {
            engine::Vector3 scale = front->LocalScale();
            scale.x = percentage;
            front->SetLocalScale(scale);
        }
        if (engine::Text* label = TextMesh.Get()) label->SetText(statformat::WholeNumber(percentage * 100) + ofHundredString);
        if (engine::Transform* camera = CamTrf.Get()) transform().SetRotation(camera->Rotation());
    } else {
        SetStatBarActive(false);
    }
}

void WorldStatBar::SetStatBarActive(bool on) {
    if (on == isSetActive) return;
    for (auto& child : Children)
        if (engine::GameObject* go = child.Get()) go->SetActive(on);
    isSetActive = on;
}
