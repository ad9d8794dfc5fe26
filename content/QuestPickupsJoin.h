#pragma once
#include <span>

#include "common/IEvent.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

class BaseTask;
class Services;

namespace content {

// A collect task's item: a pickup of the kind from the pool at `position`, under the quest hub,
// belonging to `task`. False when no template has that kind or no hub listens.
bool DropQuestPickup(QwestPickupType type, const engine::Vector3& position, BaseTask* task);
// The quest pickups of a kind lying in the world (at most out.size()).
int QuestPickupsInWorld(std::span<engine::Transform*> out, QwestPickupType type);
// Gives both to the quests (the questPickups slot).
void JoinQuestPickups(Services& table);

}  // namespace content
