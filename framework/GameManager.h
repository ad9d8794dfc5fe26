#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"

// The game-mode switch of the game scene: reads the two mode flags of the preferences when it is
// created and sets the scene up for the open world (0), zombie mode (1) or dinosaur mode (2).
// The player, the traffic, the quests, the phone, the spawners and the analytics facade are
// reached through the game-mode service (common/Services.h); unjoined, that part is left out.
// Leaving the scene (disable or quit) ends the mode and clears both flags, so they never outlive the scene.
class GameManager : public engine::Behaviour,
                    public engine::SceneInstance<GameManager, engine::Registration::FirstWins,
                                                 engine::WhenMissing::FindInScene> {
public:
    enum Mode : int32_t { OpenWorld = 0, Zombie = 1, Dinosaur = 2 };
    static constexpr float TrafficDelay = 4;  // s before the open world's traffic grows
    static constexpr int32_t OpenWorldTraffic = 4;

    // Extra debug lines on; nothing in the game sets it.
    static inline bool ShowDebugs = false;
    // Put back by engine::ProcessState::Reset (tests), with the rest of the process.
    static inline const bool kResetsDebugs = engine::ProcessState::OnReset([] { ShowDebugs = false; });

    // Scene data.
    bool IsTransformersGame = false;
    std::vector<int32_t> TransformationTypes;

    GameManager() = default;
    GameManager(const GameManager&) = delete;  // a scene manager, never part of a template
    GameManager& operator=(const GameManager&) = delete;

    // Ends the current hostile mode, then sets up `index`; any other index only ends the mode.
    void SetGameMode(int32_t index);
    // Only while a hostile mode's holder exists: destroys it, logs the end events of the flags
    // set, clears both flags.
    void RemoveCurrentGameMode();
    // Moves the player's body to the pose of `place`.
    static void TeleportPlayer(const engine::Transform& place);
    void SetTrafficDensity(float density);

    engine::GameObject* CurrentGameModeExtras() const { return currentGameModeExtras.Get(); }

    void Awake() override;
    void OnDisable() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    engine::Routine delayfortraffic();
    void TeleportToStart();
    void EndFlags();

    engine::Ref<engine::GameObject> currentGameModeExtras;
};
