#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Random.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// One patrol path of a hostile mode and the enemy last spawned on it.
struct PathSlot {
    engine::Ref<engine::Transform> pathObject;  // children are the path's nodes, in order
    engine::Ref<engine::GameObject> currentEnemy;
};

// What the two hostile modes' spawners share: the path set copied under the spawner, one slot per
// path, the first enemies on the free paths at once and the rest after 4 to 8 s each on random
// paths, and a dead enemy's replacement on its own path 0.5 s later. Every draw comes from the
// spawner's own generator, seeded by `Seed`, so a run repeats.
class HostileModeSpawner : public engine::Behaviour {
public:
    int Seed = engine::RandomGenerator::kDefaultSeed;
    engine::RandomGenerator rand{Seed};

    static constexpr float kRespawnDelay = 0.5f;

    const std::vector<PathSlot>& Slots() const { return slots_; }
    engine::Transform* ActualPaths() const { return actualPaths_.Get(); }
    // Enemies spawned so far (the living, the lying and the replaced).
    int SpawnedCount() const { return spawned_; }

protected:
    // Loads the templates and the path set and spawns `count` enemies; false (logged) without paths.
    bool BeginSpawning(const std::array<std::string, 3>& enemyTemplates, const std::string& pathsTemplate, int count);
    // The template for a draw in [0, 3) (zombies) or [0, 10) (dinosaurs).
    virtual engine::GameObject* TemplateForDraw() = 0;
    // The error line of a replacement whose path is not in the set.
    virtual const char* NoPathMessage() const = 0;
    void RespawnOn(engine::Transform* pathObj);
    // A copy of a random template at the position, identity rotation, no path.
    engine::GameObject* SpawnAt(const engine::Vector3& position);
    engine::GameObject* Template(int index) const { return prefabs_[static_cast<size_t>(index)].Get(); }

private:
    void SpawnAndStorePath(int pathIndex);
    engine::Routine SpawnLater(float delay, int pathIndex);

    std::array<engine::Ref<engine::GameObject>, 3> prefabs_;
    engine::Ref<engine::Transform> actualPaths_;
    std::vector<PathSlot> slots_;
    int spawned_ = 0;
};

// Zombie mode: 25 zombies on "Custom/Zombie Paths" and a grey linear fog over the city. Added by
// the game-mode switch to a holder object; destroying the holder removes it and its zombies.
class ZombieSpawner : public HostileModeSpawner,
                      public engine::SceneInstance<ZombieSpawner, engine::Registration::LastWins,
                                                   engine::WhenMissing::ReturnNull> {
public:
    int numberOfZombies = 25;
    std::array<std::string, 3> zombiePrefabResourcePaths{"Custom/MaleZombie1", "Custom/MaleZombie2", "Custom/MaleZombie3"};
    std::string zombiePathsResourcePath = "Custom/Zombie Paths";

    static constexpr float kFogRepeat = 2.5f;

    // After 0.5 s, a new zombie on that path (one of the set's children).
    void RespawnZombie(engine::Transform* pathObj) { RespawnOn(pathObj); }
    static void EnableFog(bool isOn);
    void DelayFogEnable(float timeToWait);
    // 1 -> the second template, 2 or more -> the third, anything else the first.
    engine::GameObject* GetZombieOfType(int index) const;
    engine::GameObject* SpawnZombieAt(const engine::Vector3& position) { return SpawnAt(position); }
    engine::GameObject* SpawnZombie();

    void Awake() override { RegisterInstance(); }
    void OnEnable() override;
    // Ends zombie mode: fog off, "ZombieModeEnded" while the flag reads 1, then the flag cleared.
    void OnDisable() override;
    void OnDestroy() override { UnregisterInstance(); }

protected:
    engine::GameObject* TemplateForDraw() override;
    const char* NoPathMessage() const override { return "No possible path returned for zombies, didn't spawn."; }

private:
    engine::Routine FogAgain(float timeToWait);
};

// Dinosaur mode: 25 dinosaurs on "Custom/Dinosaurs Patrol Paths"; the player stands at the path
// set's root when the mode starts and after every resurrection. No fog.
class DinosaurSpawner : public HostileModeSpawner,
                        public engine::SceneInstance<DinosaurSpawner, engine::Registration::LastWins,
                                                     engine::WhenMissing::ReturnNull> {
public:
    int numberOfdinosaurs = 25;
    std::array<std::string, 3> dinosaurPrefabResourcePaths{"Custom/Dinosaur1", "Custom/Dinosaur2", "Custom/Dinosaur3"};
    std::string dinosaurPathsResourcePath = "Custom/Dinosaurs Patrol Paths";

    // The player's body takes the position and rotation of `place`.
    static void TeleportPlayer(const engine::Transform& place);
    // The player back at the path set's root; without a path set nothing moves (logged).
    void TeleportBackToOrigin();
    void Respawndinosaur(engine::Transform* pathObj) { RespawnOn(pathObj); }
    // 0..6 -> the first template (70 %), 7 -> the second, 8 or 9 -> the third.
    engine::GameObject* GetDinosaurOfType(int draw) const;
    engine::GameObject* SpawndinosaurAt(const engine::Vector3& position) { return SpawnAt(position); }
    engine::GameObject* Spawndinosaur();

    void Awake() override { RegisterInstance(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    engine::GameObject* TemplateForDraw() override;
    const char* NoPathMessage() const override { return "No possible path returned for dinosaurs, didn't spawn."; }

private:
    int resurrectListener_ = -1;
};
