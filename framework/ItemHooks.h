#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/math/Vector3.h"

class GameItem;

// What the item kinds need of the game folders above framework (the weapons, the ammunition,
// the vehicles, the player's body, the shop), as hooks content/ joins at start-up. An unjoined
// hook answers as if that part of the game were absent: no figures, nothing bought, no player.
struct ItemHooks {
    struct WeaponFigures {
        float damage = 0;
        float attackDelay = 0;
    };
    struct VehicleFigures {
        float maxSpeed = 0;
        float acceleration = 0;
    };
    // The player's body as the body swap's clearance check reads it.
    struct PlayerPose {
        engine::Vector3 position, right, up, forward;
        bool dead = false;
        uint32_t obstacleLayers = 0;
    };
    // Body features the abilities switch.
    enum class Feature {
        SuperFly,
        ExplosionImmunityInFly,
        CollisionImmunityInFly,
        Rope,
        RopeInFly,
        SuperKick,
        LandingExplosion,
        SuperheroLanding,
        WallClimb,
    };
    // What an ability's switch-off resets afterwards.
    enum class Reset { AnimationController, MoveState, FallImpact };

    static inline std::function<std::optional<WeaponFigures>(const std::string& weapon)> Weapon;
    static inline std::function<void(GameItem& ammoItem)> CreateAmmoContainer;
    static inline std::function<std::optional<VehicleFigures>(const std::string& vehicleTemplate)> Vehicle;

    static inline std::function<void(Feature, bool on)> SetFeature;
    static inline std::function<void(Reset)> ResetPlayer;
    // Shows or hides a control of the HUD by its object name.
    static inline std::function<void(const std::string& control, bool shown)> ShowControl;

    // The shop's owned-item tables: the count held, and ownership.
    static inline std::function<int32_t(int32_t id, bool inGems)> BoughtValue;
    static inline std::function<bool(const GameItem&)> BoughtAlready;

    static inline std::function<std::optional<PlayerPose>()> Player;
    static inline std::function<void(const std::string& bodyTemplate)> SwitchPlayerBody;
    static inline std::function<void()> RestorePlayerBody;

    // Every hook back to unjoined (tests).
    static void Clear();
};
