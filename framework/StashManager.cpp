/*
 * Switches scene objects on and off as their sectors enter and leave the active set. UpdateObjects
 * fills ObjectsToManage; Start sorts that list into objectsMap by sector, sets each object's first
 * state, follows the SectorManager events and then empties the list. The sector is looked up only
 * in Start, so an object that moves later still follows the sector it began in.
 */
#include "framework/StashManager.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/core/Log.h"
#include "common/Services.h"
#include "framework/PseudoDynamicObject.h"
#include "framework/SectorManager.h"

using engine::GameObject;
using engine::Ref;

void StashManager::Awake() { RegisterInstance(); }
void StashManager::OnDestroy() { UnregisterInstance(); }

void StashManager::Start() {
    if (!IsTheInstance()) return;
    if (!SectorManager::IsInitialized()) {
        engine::Log::Error("StashManager: SectorManager is not initialized; the stashed objects stay as they are");
        return;
    }
    SectorManager& sectors = SectorManager::Instance();
    const std::vector<int32_t> active = sectors.GetAllActiveSectors();
    // Slot 0 is for objects off the grid (sector -1), hence the + 1: 100 sectors give 101 lists,
    // and sector 37 uses slot 38.
    objectsMap.assign(static_cast<size_t>(sectors.SectorCount()) + 1, {});
    for (const Ref<GameObject>& entry : ObjectsToManage) {
        GameObject* go = entry.Get();
        if (!go) continue;
        const int32_t sector = sectors.GetSector(go->transform().Position());
        objectsMap[static_cast<size_t>(sector + 1)].push_back(entry);
        ++managedCount;
        // The events report only changes, so the state at the start has to be set here.
        go->SetActive(std::find(active.begin(), active.end(), sector) != active.end());
    }
    sectors.AddOnActivateListener(*this, [this](const std::vector<int32_t>& s) { SectorsToUnstash(s); });
    sectors.AddOnDeactivateListener(*this, [this](const std::vector<int32_t>& s) { SectorsToStash(s); });
    ObjectsToManage.clear();
    ObjectsToManage.shrink_to_fit();
}

void StashManager::ToggleSectorsObjects(const std::vector<int32_t>& sectors, bool on) {
    for (int32_t sector : sectors) {
        // Sector -2 wraps to a huge slot, which the next line rejects before any indexing. Before
        // Start the map is empty and every sector is skipped.
        const auto slot = static_cast<size_t>(sector + 1);
        if (sector < -1 || slot >= objectsMap.size()) continue;
        for (const Ref<GameObject>& entry : objectsMap[slot])
            if (GameObject* go = entry.Get()) go->SetActive(on);
    }
}

const std::vector<Ref<GameObject>>& StashManager::ObjectsOf(int32_t sector) const {
    // A shared empty list, so a reference can be returned for an unknown sector too.
    static const std::vector<Ref<GameObject>> none;
    const auto slot = static_cast<size_t>(sector + 1);
    return sector < -1 || slot >= objectsMap.size() ? none : objectsMap[slot];
}

// Merges the objects found into ObjectsToManage and returns how many are new. Listed entries keep
// their order but lose dead and repeated ones: a list A, A, B with B and C found becomes A, B, C
// and gives 1.
int StashManager::UpdateObjects() {
    std::vector<GameObject*> collected;
    std::unordered_set<GameObject*> seen;
    auto collect = [&](GameObject* go) {
        // An object can turn up through several searches; the set lets it in once.
        if (go && seen.insert(go).second) collected.push_back(go);
    };
    int pseudoDynamic = 0;
    if (GameObject* root = RootCity.Get()) {
        for (CityObject* c : root->GetComponentsInChildren<CityObject>(true)) collect(&c->gameObject());
        const auto props = root->GetComponentsInChildren<PseudoDynamicObject>(true);
        pseudoDynamic = static_cast<int>(props.size());
        for (PseudoDynamicObject* p : props) collect(&p->gameObject());
    }
    if (const IStashableObjects* stashables = Services::Current().stashables.Get())
        for (GameObject* go : stashables->StashableSceneObjects()) collect(go);

    std::vector<Ref<GameObject>> listed;
    std::unordered_set<GameObject*> kept;
    for (const Ref<GameObject>& entry : ObjectsToManage)
        if (GameObject* go = entry.Get(); go && kept.insert(go).second) listed.push_back(entry);
    int added = 0;
    for (GameObject* go : collected)
        if (!kept.count(go)) {
            listed.emplace_back(go);
            ++added;
        }
    ObjectsToManage = std::move(listed);
    engine::Log::Info("Added " + std::to_string(added) + "/" + std::to_string(pseudoDynamic) +
                      " Managing objects found. \nManaging objects: " + std::to_string(ObjectsToManage.size()));
    return added;
}

int StashHelper::UpdateObjects() {
    StashManager* stash = GetComponent<StashManager>();
    if (!stash) {
        engine::Log::Error("StashHelper: no StashManager on " + gameObject().Name());
        return 0;
    }
    return stash->UpdateObjects();
}
