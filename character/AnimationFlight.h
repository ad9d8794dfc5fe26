#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
struct Collision;
}
class AnimationControllerData;

// The flight of the animation controller: super flight switched on and off by the player, sliding
// along static walls, and the glide a fast fall with room below turns into.
class AnimationFlight {
public:
    // Part of `owner` and works on its data; made with it, never copied.
    explicit AnimationFlight(AnimationControllerData& owner) : c_(owner) {}
    AnimationFlight(const AnimationFlight&) = delete;
    AnimationFlight& operator=(const AnimationFlight&) = delete;

    void ManageSuperFlying();
    void StartSuperFlying();
    void StopSuperFlying();
    void SetCollisionInvulStatus(bool status);
    void SetExplosionInvulStatus(bool status);
    static float SwitchButtonsState(std::vector<engine::Ref<engine::GameObject>>& buttons, float CDstartTime, float CD);
    static void AutoResetButtonsState(std::vector<engine::Ref<engine::GameObject>>& buttons, float CDstartTime, float CD);
    void ResetDrag();
    void ResetCollisionNormal();
    void SetCapsuleToVertical();
    void SetCapsuleToHorizontal();
    // The flight speeds from the player's stats.
    void UpdateSpeeds();
    // A static wall met or left while flying.
    void ContactEnter(const engine::Collision& collision);
    void ContactExit(const engine::Collision& collision);
    // The root-motion hand-over while super flying.
    void FlyRootMotion();
    bool EnoughHeightForGlide() const;
    void SetGliding(bool on);

private:
    AnimationControllerData& c_;
};
