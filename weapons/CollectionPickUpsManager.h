#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "weapons/ObjectRespawner.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The collectibles hidden round the city, in three sets. Each is kept by a respawner under one
// container; once taken it never comes back, and the taken flags are stored under "Collections"
// (one per respawner, in hierarchy order; a changed number of respawners starts every set again).
// Every find posts a "You have collected N / M of <set>" line; a complete set raises the game
// event PickUpCollectionEvent with the set's name.
class CollectionPickUpsManager
    : public engine::Behaviour,
      public engine::SceneInstance<CollectionPickUpsManager, engine::Registration::FirstWins, engine::WhenMissing::ReturnNull> {
public:
    enum class CollectionTypes : int32_t { None = -1, Velmora = 0, Orvanta = 1, Ormelo = 2 };
    static constexpr CollectionTypes kAllTypes[] = {CollectionTypes::Velmora, CollectionTypes::Orvanta, CollectionTypes::Ormelo};
    static constexpr const char* kStoreKey = "Collections";
    static const char* TypeName(CollectionTypes type);

    struct Reward {
        CollectionTypes collectionType = CollectionTypes::None;
        int count = 0;  // items needed
        std::function<void()> Action;
    };

    bool restart = false;  // every flag cleared at creation
    engine::Ref<engine::Transform> collectionsContainer;
    std::vector<engine::Ref<ObjectRespawner>> collectionRespauners;
    std::vector<bool> collectinBools;
    std::map<CollectionTypes, int> totalAmmount, countAmmount;
    engine::Event<> OnManagerInitAction;
    engine::Event<CollectionTypes> OnElementTakenEvent;
    std::vector<Reward> RewardList;

    bool Initialized() const { return initialized; }
    int Total(CollectionTypes type) const;
    int Taken(CollectionTypes type) const;

    // The creation: the respawners below the container, their stored flags, the counts, the
    // rewards. Once, at Start (after the respawners' first spawn) when a container is set, or when called.
    void Init();
    void OnPickupCreate(ObjectRespawner* respawner, engine::GameObject* pickupObject);
    void ElementWasTaken(engine::GameObject* pickupObject);
    void SaveCollections();
    void LoadCollections();
    void ResetCollections();
    void RefreshAmmount();
    void AddRevard();

    void Awake() override { RegisterInstance(); }
    void Start() override {
        if (collectionsContainer) Init();
    }
    void OnApplicationPause(bool paused) override {
        if (paused) SaveCollections();
    }
    void OnApplicationQuit() override { SaveCollections(); }
    void OnDestroy() override { UnregisterInstance(); }

private:
    ObjectRespawner* RespawnerOf(const engine::GameObject* pickupObject) const;
    CollectionTypes TypeOf(const ObjectRespawner& respawner) const;
    std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Ref<ObjectRespawner>>> pickUpRespawnerDict;
    bool initialized = false;
};
