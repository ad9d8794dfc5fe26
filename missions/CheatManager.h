#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class HitEntity;
namespace Game::MiniMap2 {
class MiniMap;
}

namespace Game::Character::Cheats {

// The developer panel: experience, health, stamina, coins and gems on a press, the current quest
// step done, a jump to the map's waypoint. Its panel shows only in a development build.
class CheatManager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> cheatPanel;
    int32_t expForAdd = 1000000;
    int32_t healthForAdd = 1000000;
    int32_t moneyForAdd = 1000000;
    int32_t GemsForAdd = 10000;
    engine::Ref<HitEntity> player;
    engine::Ref<Game::MiniMap2::MiniMap> miniMap;

    void Awake() override;
    void Start() override;

    void AddExperience();
    void AddHealth();
    void ResetStamina();
    void AddMoney();
    void AddGems();
    // The same coins as AddMoney.
    void GetWeapon();
    // The marked quest moves on to the next task of its current one.
    void CompleteTask();
    // Onto whatever lies under the waypoint; nothing below it: no jump.
    void Teleport();
};

}  // namespace Game::Character::Cheats
