#include "missions/QuestTriggers.h"

#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"
#include "missions/GameEventManager.h"
#include "missions/QuestServices.h"
#include "vehicles/PlayerInteractionsManager.h"

bool IsPlayerCollider(engine::Collider& other) {
    for (const engine::Transform* t = &other.transform(); t; t = t->Parent())
        if (t->gameObject().CompareTag("Player")) return true;
    return false;
}

DrivableVehicle* DrivenVehicle() {
    const IQuestVehicles* vehicles = Services::Current().questVehicles.Get();
    return vehicles ? vehicles->DrivenVehicle() : nullptr;
}

bool PlayerIsDriving() {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    // A vehicle with its controller: true from the moment the car takes him (when the quest hears
    // of it, before the seating has finished), not only once the seat is his.
    return interactions && interactions->IsDrivingAVehicle();
}

void QwestStart::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayerCollider(other) || !GameEventManager::IsInitialized()) return;
    GameEventManager& hub = GameEventManager::Instance();
    if (hub.TimeQwestActive()) return;  // stays in the world until the timed quest ends
    std::shared_ptr<::Qwest> qwest = Qwest.lock();
    Qwest.reset();
    hub.ReturnTrigger(&gameObject());
    if (qwest) hub.StartQwest(qwest);
}

void QwestPoint::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayerCollider(other) || !GameEventManager::IsInitialized()) return;
    GameEventManager& hub = GameEventManager::Instance();
    BaseTask* task = Task;
    // The point is spent only when its task still waits for it; a point without one stays.
    if (!task) return;
    Task = nullptr;
    hub.ReturnTrigger(&gameObject());
    if (auto& sink = hub.Event) sink->PointReachedEvent(transform().Position(), task);
}

void QwestVehiclePoint::SetRadius(float radius) {
    if (auto* sphere = GetComponent<engine::SphereCollider>()) sphere->SetRadius(radius);
}

void QwestVehiclePoint::OnTriggerEnter(engine::Collider& other) {
    if (!Task || !IsPlayerCollider(other) || !PlayerIsDriving() || !GameEventManager::IsInitialized()) return;
    DrivableVehicle* vehicle = DrivenVehicle();
    if (auto& sink = GameEventManager::Instance().Event) sink->PointReachedByVehicleEvent(transform().Position(), Task, vehicle);
}
