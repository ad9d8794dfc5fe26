/*
 * Moves a player who enters the trigger to a random spot of ground nearby. FindGround wanders
 * sideways from the entry point and casts a ray down at each stop until the first thing hit lies
 * on the ground layer.
 */
#include "character/DontGoTrowBuilding.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

bool DontGoTrowBuilding::FindGround(const engine::Vector3& start, engine::Vector3& placed) {
    engine::Vector3 point = start;
    for (int i = 0; i < MaxTries; ++i) {
        const float d = static_cast<float>(engine::Random::Range(5, 10));
        const float a = engine::Random::Range(0.0f, 2 * engine::Mathf::PI);
        // Steps add up, so each miss continues from the last point and the search can drift well
        // away from the start. The height stays that of `start`.
        point += engine::Vector3(std::cos(a), 0, std::sin(a)) * d;
        engine::RaycastHit hit;
        // Starting 10 units up finds ground that lies somewhat higher than the entry point, such
        // as a slope.
        if (!engine::Physics::Raycast(point + engine::Vector3::Up() * 10, engine::Vector3::Down(), hit)) continue;
        engine::GameObject* go = hit.gameObject();
        // Only ground: a roof or a prop under the ray is not a place to put the player.
        if (go && go->Layer() == GroundLayer) {
            // `placed` is written only on success, one unit above the surface.
            placed = hit.point + engine::Vector3::Up();
            return true;
        }
    }
    return false;
}

void DontGoTrowBuilding::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    engine::Transform& body = other.transform();
    engine::Vector3 placed;
    if (FindGround(body.Position(), placed)) body.SetPosition(placed);
}
