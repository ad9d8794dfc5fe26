/*
 * Switches a set of particle systems on and off from game events, here the player's super-flight.
 * On start the base class stops the effects, and the fly variant then plays them if the player is
 * already in the air and subscribes to the flight and body events. From there those callbacks
 * drive StartVFX and StopVFX. On destruction the subscriptions go first, then the particles stop.
 */
#include "character/TriggerableVFX.h"

#include <string>

#include "character/AnimationController.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/GameManager.h"

void TriggerableVFX::StartVFX() {
    Debug("start");
    for (auto& system : ParticleSystems)
        if (system) system->Play();
}

void TriggerableVFX::StopVFX() {
    Debug("stop");
    for (auto& system : ParticleSystems)
        if (system) system->Stop();
}

void TriggerableVFX::Start() { StopVFX(); }

void TriggerableVFX::OnDestroy() {
    UnsetTriggerEvent();
    StopVFX();
}

void TriggerableVFX::Debug(const char* what) const {
    if (ShowDebug && GameManager::ShowDebugs) engine::Log::Info(std::string("VFX ") + what + ": " + gameObject().Name());
}

// ---------------------------------------------------------------------------------------------

void VFXTriggerableOnFly::Start() {
    // The base start has to run first: it stops the particles, so calling it after StartVFX would
    // switch off an effect that a flying player had just turned on.
    TriggerableVFX::Start();
    PlayerManager* players = PlayerManager::Instance();
    if (!players) {
        engine::Log::Warning("VFXTriggerableOnFly: no player manager, the effect stays off: " + gameObject().Name());
        return;
    }
    if (players->Player && players->Player->IsFlying()) StartVFX();
    SetTriggerEvent();
}

void VFXTriggerableOnFly::SetTriggerEvent() {
    // Dropping the old subscriptions first lets this be called again without doubling the
    // callbacks or losing the ids needed to remove them.
    UnsetTriggerEvent();
    PlayerManager* players = PlayerManager::Instance();
    if (!players) return;
    controller_ = players->AnimationController;
    player_ = players->Player;
    // Bound to this component: a destroyed effect is never called, even if its removal is missed.
    if (AnimationController* ac = controller_.Get()) {
        startId_ = ac->StartSuperFlyEvent.Add(*this, [this] { StartVFX(); });
        stopId_ = ac->StopSuperFlyEvent.Add(*this, [this] { StopVFX(); });
    }
    if (Player* player = player_.Get()) {
        disableId_ = player->PlayerDisableEvent.Add(*this, [this] { StopVFX(); });
        enableId_ = player->PlayerEnableEvent.Add(*this, [this] { StopVFX(); });
    }
}

void VFXTriggerableOnFly::UnsetTriggerEvent() {
    if (AnimationController* ac = controller_.Get()) {
        ac->StartSuperFlyEvent.Remove(startId_);
        ac->StopSuperFlyEvent.Remove(stopId_);
    }
    if (Player* player = player_.Get()) {
        player->PlayerDisableEvent.Remove(disableId_);
        player->PlayerEnableEvent.Remove(enableId_);
    }
    // Ids and references are cleared together, so a second call finds no body and removes nothing.
    startId_ = stopId_ = disableId_ = enableId_ = 0;
    controller_ = {};
    player_ = {};
}
