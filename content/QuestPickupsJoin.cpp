/*
 * Drops quest pickups into the world and lists those lying there, and offers both to the quest
 * code through the services table. A drop takes its object from the pool, or instantiates the
 * template if the pool gives none, then ties it to the task it belongs to. The listing asks the
 * pool for the pickups in use and filters them by type.
 */
#include "content/QuestPickupsJoin.h"

#include <array>
#include <memory>
#include <string>

#include "content/CombatPickups.h"
#include "content/ServicesJoin.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "framework/PoolManager.h"
#include "missions/GameEventManager.h"
#include "weapons/Pickups.h"

namespace content {

namespace {

// The quest keeps its tasks; the pickup holds the one that dropped it weakly.
std::shared_ptr<BaseTask> Owned(GameEventManager& hub, const BaseTask* task) {
    // Finds the shared owner of a borrowed raw pointer by comparing addresses, since making a new
    // shared_ptr from it would create a second owner. A task that is in no quest's list gives
    // null.
    for (const auto& qwest : hub.allQwests)
        for (const auto& t : qwest->TasksList)
            if (t.get() == task) return t;
    return nullptr;
}

// Clears the task of a pickup that goes back to the pool (collected, pushed out or streamed away).
void ForgetTask(engine::GameObject* object) {
    if (auto* pickup = object ? object->GetComponent<QuestPickUp>() : nullptr) pickup->DeInit();
}

}  // namespace

bool DropQuestPickup(QwestPickupType type, const engine::Vector3& position, BaseTask* task) {
    engine::GameObject* prefab = engine::Templates::Get(QuestPickupTemplate(type));
    if (!prefab || !GameEventManager::IsInitialized()) return false;
    GameEventManager& hub = GameEventManager::Instance();
    engine::GameObject* object = nullptr;
    if (PoolManager::IsInitialized()) {
        object = PoolManager::Instance().GetFromPool(prefab, position, engine::Quaternion::Identity());
        // Without this hook a recycled pickup would come out of the pool still tied to its
        // previous task.
        if (object) (void)PoolManager::Instance().AddBeforeReturnEvent(object, ForgetTask);
    }
    if (!object) object = engine::Instantiate(*prefab, position, engine::Quaternion::Identity());
    if (!object) return false;
    object->transform().SetParent(&hub.transform(), true);
    // Set again after the parenting, so the pickup stands at the requested world point however it
    // was obtained.
    object->transform().SetPosition(position);
    auto* pickup = object->GetComponent<QuestPickUp>();
    pickup->type = type;
    pickup->RelatedTask = Owned(hub, task);
    return true;
}

int QuestPickupsInWorld(std::span<engine::Transform*> out, QwestPickupType type) {
    if (!PoolManager::IsInitialized()) return 0;
    // The limit of 200 applies before the type filter, so pickups of other types use up places in
    // it too.
    std::array<QuestPickUp*, 200> inUse{};
    const int n = PoolManager::Instance().GetItemInUse<QuestPickUp>(std::span<QuestPickUp*>(inUse));
    int written = 0;
    // Stops when the caller's span is full; an empty span gives 0.
    for (int i = 0; i < n && written < static_cast<int>(out.size()); ++i)
        if (QuestPickUp* p = inUse[i]; p && p->type == type) out[written++] = &p->transform();
    return written;
}

namespace {
class QuestPickups final : public IQuestPickups {
public:
    bool DropQuestPickup(QwestPickupType type, const engine::Vector3& position, BaseTask* task) override {
        // The qualified name is needed: unqualified, the call would find this method itself and
        // recurse.
        return content::DropQuestPickup(type, position, task);
    }
    int QuestPickupsInWorld(std::span<engine::Transform*> out, QwestPickupType type) override {
        return content::QuestPickupsInWorld(out, type);
    }
};
}  // namespace

void JoinQuestPickups(Services& table) { JoinOnce<IQuestPickups, QuestPickups>(table.questPickups); }

}  // namespace content
