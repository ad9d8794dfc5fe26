#pragma once
#include "engine/math/Vector3.h"

class HitEntity;
namespace engine {
class Collider;
class GameObject;
}  // namespace engine

// How combat code finds who a touched collider stands for.
namespace combat {

// A body part stands for its whole body; anything else for itself (null stays null).
HitEntity* Reroute(HitEntity* entity);
// The HitEntity on the collider's own object, rerouted.
HitEntity* EntityOn(engine::Collider& collider);
// Whether the owner's faction is friendly towards the victim's.
bool AreFriends(const HitEntity* owner, const HitEntity* victim);
// Where NPCs aim at the entity: its position plus its shoot offset.
engine::Vector3 AimPoint(const HitEntity& entity);

}  // namespace combat
