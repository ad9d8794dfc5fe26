#include "vehicles/PlayerInteractionsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

PlayerInteractionsManager* PlayerInteractionsManager::Instance() {
    static engine::Ref<PlayerInteractionsManager> instance;
    if (!instance) instance = engine::Ref<PlayerInteractionsManager>(engine::FindObjectOfType<PlayerInteractionsManager>());
    return instance.Get();
}
