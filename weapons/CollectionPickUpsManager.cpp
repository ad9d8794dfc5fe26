/*
 * Tracks which of the city's collectibles have been taken, stores that, and announces finds and
 * complete sets. Init gathers the respawners, loads one flag for each and derives the totals per
 * set from them. Later OnPickupCreate links each spawned object to its respawner, and
 * ElementWasTaken follows that link back to set the flag, save, and run the matching rewards. The
 * flag array and the respawner list share their indices, so they must keep the same length and
 * order.
 */
#include "weapons/CollectionPickUpsManager.h"

#include <algorithm>
#include <optional>

#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/BaseProfile.h"
#include "framework/GameManager.h"
#include "ui/InGameLogManager.h"
#include "ui/UIGame.h"
#include "weapons/ObjectRespawner.h"
#include "weapons/Pickups.h"

const char* CollectionPickUpsManager::TypeName(CollectionTypes type) {
    switch (type) {
        case CollectionTypes::Velmora: return "Velmora";
        case CollectionTypes::Orvanta: return "Orvanta";
        case CollectionTypes::Ormelo: return "Ormelo";
        case CollectionTypes::None: break;
    }
    return "None";
}

int CollectionPickUpsManager::Total(CollectionTypes type) const {
    auto it = totalAmmount.find(type);
    return it == totalAmmount.end() ? 0 : it->second;
}

int CollectionPickUpsManager::Taken(CollectionTypes type) const {
    auto it = countAmmount.find(type);
    return it == countAmmount.end() ? 0 : it->second;
}

// The order matters: the respawners give the flags their length, loading fills them, the counts
// come from the flags, and the rewards copy the totals.
void CollectionPickUpsManager::Init() {
    if (initialized) return;
    initialized = true;
    collectionRespauners.clear();
    if (engine::Transform* container = collectionsContainer.Get())
        for (ObjectRespawner* r : container->gameObject().GetComponentsInChildren<ObjectRespawner>(true))
            collectionRespauners.emplace_back(r);
    // Clears the stored array before LoadCollections reads it, so the load below brings back only
    // false flags.
    if (restart) ResetCollections();
    collectinBools.assign(collectionRespauners.size(), false);
    LoadCollections();
    for (size_t i = 0; i < collectionRespauners.size(); ++i) {
        ObjectRespawner* respawner = collectionRespauners[i].Get();
        if (!respawner) continue;
        respawner->SetCollectionRespawner();
        respawner->SetIsTaken(collectinBools[i]);
        // An item found in an earlier session has its spawned object withdrawn again.
        if (collectinBools[i]) respawner->ReturnControlledObject();
    }
    RefreshAmmount();
    AddRevard();
    if (UIGame* ui = UIGame::Instance()) {
        ui->OnExitInMenu.Add(*this, [this] { SaveCollections(); });
        ui->OnPausePanelOpen.Add(*this, [this] { SaveCollections(); });
    }
    // Raised last, so listeners find counts and rewards already filled in. Sets completed earlier
    // raise no reward here; rewards run only from ElementWasTaken.
    OnManagerInitAction.Raise();
}

void CollectionPickUpsManager::OnPickupCreate(ObjectRespawner* respawner, engine::GameObject* pickupObject) {
    if (!respawner || !pickupObject) return;
    // Drops dead entries and whatever involved this object or this respawner, so each has at most
    // one link. After a respawn the old object no longer leads anywhere.
    std::erase_if(pickUpRespawnerDict, [&](const auto& entry) {
        return !entry.first || !entry.second || entry.first.Get() == pickupObject || entry.second.Get() == respawner;
    });
    pickUpRespawnerDict.emplace_back(engine::Ref<engine::GameObject>(pickupObject), engine::Ref<ObjectRespawner>(respawner));
}

ObjectRespawner* CollectionPickUpsManager::RespawnerOf(const engine::GameObject* pickupObject) const {
    for (const auto& [object, respawner] : pickUpRespawnerDict)
        if (object.Get() == pickupObject) return respawner.Get();
    return nullptr;
}

// The type is read from the prefab, not the spawned object, so an item that was taken and is gone
// still counts toward its set.
CollectionPickUpsManager::CollectionTypes CollectionPickUpsManager::TypeOf(const ObjectRespawner& respawner) const {
    engine::GameObject* prefab = respawner.ObjectPrefab.Get();
    const CollectionPickup* item = prefab ? prefab->GetComponent<CollectionPickup>() : nullptr;
    return item ? item->CollectionType : CollectionTypes::None;
}

void CollectionPickUpsManager::ElementWasTaken(engine::GameObject* pickupObject) {
    ObjectRespawner* respawner = RespawnerOf(pickupObject);
    if (!respawner) return;  // not one of the city's collectibles
    for (size_t i = 0; i < collectionRespauners.size(); ++i)
        if (collectionRespauners[i].Get() == respawner) collectinBools[i] = true;
    // Must come before Taken(type) is read below; otherwise the message and the reward check would
    // use the count from before this find.
    RefreshAmmount();
    // Stored at once: a find must not be lost when the game is killed before the next pause.
    SaveCollections();
    engine::GameObject* prefab = respawner->ObjectPrefab.Get();
    const CollectionPickup* item = prefab ? prefab->GetComponent<CollectionPickup>() : nullptr;
    if (!item) return;
    const CollectionTypes type = item->CollectionType;
    const std::string name = item->m_ShowedName.empty() ? TypeName(type) : item->m_ShowedName;
    const int taken = Taken(type);
    if (InGameLogManager::IsInitialized())
        InGameLogManager::Instance().RegisterNewMessage(MessageType::Collect, "You have collected " + std::to_string(taken) + " / " +
                                                                                  std::to_string(Total(type)) + " of " + name);
    OnElementTakenEvent.Raise(type);
    const std::vector<Reward> rewards = RewardList;  // an action may change the list
    // Equality makes a reward run on the find that reaches its count: with a count of 10 it runs
    // at the tenth, not at the ninth or an eleventh.
    for (const Reward& reward : rewards)
        if (reward.collectionType == type && reward.count == taken && reward.Action) reward.Action();
}

void CollectionPickUpsManager::SaveCollections() {
    if (!initialized || collectinBools.empty()) return;  // nothing of this scene's collectibles is known yet
    BaseProfile::StoreArray(collectinBools, kStoreKey);
}

// A stored array of another length (the city's respawners changed) starts every set again; a
// missing one is written from the current flags. With no respawners there is nothing to store: an
// empty array reads back as none, so the flags stay empty rather than being written and read in turn.
void CollectionPickUpsManager::LoadCollections() {
    if (collectinBools.empty()) return;
    std::optional<std::vector<bool>> stored = BaseProfile::ResolveArray<bool>(kStoreKey);
    // Flags are matched to respawners by position alone, so an array of another length cannot be
    // assigned. With 28 stored and 30 respawners, all 30 become false and are written back.
    if (stored && stored->size() == collectinBools.size()) {
        collectinBools = *stored;
        return;
    }
    if (stored) collectinBools.assign(collectinBools.size(), false);
    BaseProfile::StoreArray(collectinBools, kStoreKey);
    stored = BaseProfile::ResolveArray<bool>(kStoreKey);
    if (stored && stored->size() == collectinBools.size()) collectinBools = *stored;
}

void CollectionPickUpsManager::ResetCollections() {
    if (collectionRespauners.empty()) return;
    // Writes only the store; the flags in memory stay as they are until the next load.
    BaseProfile::StoreArray(std::vector<bool>(collectionRespauners.size(), false), kStoreKey);
}

// Counts everything afresh from the flags instead of adding one, so repeated calls cannot drift. A
// set with 12 respawners and 3 true flags gives a total of 12 and 3 taken.
void CollectionPickUpsManager::RefreshAmmount() {
    for (CollectionTypes type : kAllTypes) {
        int total = 0, taken = 0;
        for (size_t i = 0; i < collectionRespauners.size(); ++i) {
            ObjectRespawner* respawner = collectionRespauners[i].Get();
            // Destroyed respawners are left out of both numbers, which lowers the total as well,
            // though their flags keep their places in the array.
            if (!respawner || TypeOf(*respawner) != type) continue;
            ++total;
            taken += collectinBools[i];
        }
        totalAmmount[type] = total;
        countAmmount[type] = taken;
    }
    // Passes the flags on to the respawners, so a find made just now marks its respawner as taken
    // too.
    for (size_t i = 0; i < collectionRespauners.size(); ++i)
        if (collectinBools[i] && collectionRespauners[i]) collectionRespauners[i]->SetIsTaken(true);
}

void CollectionPickUpsManager::AddRevard() {
    for (CollectionTypes type : {CollectionTypes::Ormelo, CollectionTypes::Velmora, CollectionTypes::Orvanta}) {
        // The total is copied here, so RefreshAmmount must have run before. The type is captured
        // by value because the action runs long after this loop has ended.
        RewardList.push_back({type, Total(type), [type] {
                                  if (type == CollectionTypes::Velmora && GameManager::ShowDebugs)
                                      engine::Log::Info("You Have Collected All Velmora.");
                                  if (IEvent* events = Services::GameEvents()) events->PickUpCollectionEvent(TypeName(type));
                              }});
    }
}
