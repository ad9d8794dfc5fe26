#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

// The creature spawners of the two hostile game modes, each added by the game-mode switch to a
// holder object; destroying the holder removes them. So far only their registration and the
// end of their mode; the creatures, their paths and the fog are built on top of this.
class ZombieSpawner : public engine::Behaviour,
                      public engine::SceneInstance<ZombieSpawner, engine::Registration::LastWins,
                                                   engine::WhenMissing::ReturnNull> {
public:
    void Awake() override { RegisterInstance(); }
    // Ends zombie mode: "ZombieModeEnded" while the flag reads 1, then the flag cleared.
    void OnDisable() override;
    void OnDestroy() override { UnregisterInstance(); }
};

class DinosaurSpawner : public engine::Behaviour,
                        public engine::SceneInstance<DinosaurSpawner, engine::Registration::LastWins,
                                                     engine::WhenMissing::ReturnNull> {
public:
    void Awake() override { RegisterInstance(); }
    void OnDisable() override;
    void OnDestroy() override { UnregisterInstance(); }
};
