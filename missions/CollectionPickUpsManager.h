#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
}

// The collectibles of the city: told when the scene object of a collectible (or of a placed
// weapon pickup) was collected. For now it keeps the names of the collected objects; the
// collections, their rewards and the respawner build on this.
class CollectionPickUpsManager
    : public engine::Behaviour,
      public engine::SceneInstance<CollectionPickUpsManager, engine::Registration::FirstWins, engine::WhenMissing::ReturnNull> {
public:
    enum class CollectionTypes : int32_t { None = -1, Figurines = 0, Posters = 1, Coins = 2 };

    void ElementWasTaken(engine::GameObject* elem);
    const std::vector<std::string>& Taken() const { return taken_; }

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }

private:
    std::vector<std::string> taken_;
};
