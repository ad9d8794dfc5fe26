/*
 * Records collected objects by name, in order and with repeats; null is ignored.
 */
#include "missions/CollectionPickUpsManager.h"

#include "engine/core/GameObject.h"

void CollectionPickUpsManager::ElementWasTaken(engine::GameObject* elem) {
    if (elem) taken_.push_back(elem->Name());
}
