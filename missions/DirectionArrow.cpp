/*
 * Each physics step picks an anchor in a fixed order: the vehicle the player is in, the ragdoll's
 * hips, then the player's own transform. A cosine bob is added to that position before the arrow
 * turns to the target. RefreshShift has to run again when the player object changes, because the
 * offset used on foot is cached.
 */
#include "missions/DirectionArrow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "character/Human.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "missions/GameEventManager.h"
#include "vehicles/PlayerInteractionsManager.h"

void DirectionArrow::RefreshShift() {
    currShift = Shift;
    if (PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance())
        if (HitEntity* player = interactions->Player.Get()) currShift = Shift + player->NPCShootVectorOffset();
}

void DirectionArrow::FixedUpdate() {
    engine::Transform* target = nullptr;
    if (GameEventManager::IsInitialized())
        if (auto& marked = GameEventManager::Instance().MarkedQwest) target = marked->GetQwestTarget();
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    HitEntity* player = interactions ? interactions->Player.Get() : nullptr;
    if (!target || !player) {
        gameObject().SetActive(false);
        return;
    }
    engine::Transform& self = transform();
    // Forward still comes from the previous step's LookAt. With the default AmpValue the bob
    // swings between -0.3 and 0.3 along it.
    engine::Vector3 bob = self.Forward() * (AmpValue * std::cos(animValue));
    DrivableVehicle* vehicle = interactions->inVehicle ? interactions->LastDrivableVehicle.Get() : nullptr;
    auto* human = dynamic_cast<Human*>(player);
    engine::Transform* hips = human ? human->GetRagdollHips() : nullptr;
    if (vehicle) {
        VehicleSpecific* specific = vehicle->VehicleSpecificPrefab.Get();
        engine::Vector3 offset = specific ? specific->ArrowPosOffset : engine::Vector3();
        self.SetPosition(vehicle->transform().TransformPoint(offset) + bob);
    } else if (hips) {
        // The hips are followed with easing: at a step of 0.02 s, t is 0.1 and a tenth of the gap
        // closes. The clamp keeps a long step from overshooting.
        float t = std::clamp(5 * engine::Time::FixedDeltaTime(), 0.0f, 1.0f);
        engine::Vector3 goal = hips->Position() + Shift + bob;
        self.SetPosition(self.Position() + (goal - self.Position()) * t);
    } else {
        self.SetPosition(player->transform().Position() + currShift + bob);
    }
    self.LookAt(target->Position());
    animValue += AnimSpeed;
    // Cosine is equal at pi and -pi, so wrapping here hardly shows.
    if (animValue > std::numbers::pi_v<float>) animValue = -std::numbers::pi_v<float>;
}
