#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Random.h"

namespace engine {
class AudioClip;
class GameObject;
class Transform;
}  // namespace engine

// The start of the game scene: the starter weapon with its ammunition in hand (its name on the HUD,
// the pickup sound), the start traffic limits stored in the settings, the shop's start ammunition,
// then the vehicles of the list dropped one a second, each parked at rest (the pool may hand back a
// traffic car still driving) and held still for its first second.
// Vehicles beyond the positions are left out (an authoring error). The live traffic's numbers stay
// the game mode's: the hostile modes keep their streets empty and the open world its delay.
// The drops draw from a generator of their own, so when they come does not shift the traffic's
// (or anything else's) random sequence.
class SpawnInitialVehicles : public engine::Behaviour,
                             public engine::SceneInstance<SpawnInitialVehicles, engine::Registration::LastWins, engine::WhenMissing::ReturnNull> {
public:
    static constexpr int32_t kStarterWeaponId = -168118;
    static constexpr float kFirstWait = 0.5f, kSecondWait = 1.8f, kHoldStill = 1;
    static constexpr int32_t kStartPedestrians = 8, kStartVehicles = 7;

    int32_t StarterWeaponId = kStarterWeaponId;
    std::vector<engine::Ref<engine::Transform>> spawnPositions;
    std::vector<engine::Ref<engine::GameObject>> vehicles;  // templates, by position index
    std::shared_ptr<engine::AudioClip> WeaponPickupSound;
    // Runs for each vehicle placed, with its index (the scene marks some on the map).
    std::function<void(engine::GameObject&, size_t)> OnSpawned;
    std::vector<engine::Ref<engine::GameObject>> Spawned() const { return spawned_; }
    bool Done() const { return done_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void GiveStarterWeapon();
    engine::Routine SpawnRoutine();
    engine::GameObject* Drop(engine::GameObject& templ, const engine::Transform& at);
    engine::RandomGenerator drops_{0x5eed};
    std::vector<engine::Ref<engine::GameObject>> spawned_;
    bool done_ = false;
};
