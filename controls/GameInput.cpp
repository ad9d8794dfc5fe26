/*
 * Holds what the input presets share: their default filters, the guarded store into a record and
 * the search for a solid point under a screen position.
 */
#include "controls/GameInput.h"

#include <algorithm>

#include "common/Services.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

void GameInput::Awake() {
    ResetInputArray = true;
    // Both filters are rebuilt here, so a preset that wants other settings must apply them after
    // calling this Awake.
    mouseFilter = InputFilter(10, 0.5f);
    padFilter = InputFilter(10, 0.6f);
}

void GameInput::SetInput(controls::InputArray& inputs, InputType type, controls::InputValue value) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kInputTypeCount) return;
    controls::Input& record = inputs[static_cast<size_t>(index)];
    // A disabled record keeps its old value and its Valid flag.
    if (!record.Enabled) return;
    record.Value = std::move(value);
    record.Valid = true;
}

bool GameInput::FindWaypointPosition(const engine::Vector2& screenPosition, engine::Vector3& position) {
    position = engine::Vector3();
    const ICameraView* view = Services::Current().cameraView.Get();
    engine::Camera* camera = view ? view->ViewCamera() : nullptr;
    if (!camera) return false;
    const engine::Ray ray = camera->ScreenPointToRay(engine::Vector3(screenPosition.x, screenPosition.y, 0));
    std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(ray);
    // The loop stops at the first solid hit, so the nearest must come first: with a non-solid hit
    // at 3 and solid ones at 7 and 9, the point at 7 is taken.
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const engine::RaycastHit& hit : hits) {
        const engine::Collider* collider = hit.collider.Get();
        if (!collider) continue;
        if (view->StopsView(*collider)) {
            position = hit.point;
            break;
        }
    }
    return !hits.empty();
}
