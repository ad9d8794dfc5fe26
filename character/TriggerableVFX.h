#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"

class AnimationController;
class Player;

// A set of particle systems played and stopped together by the events of its kind. They are
// stopped when it starts (whatever they did on awake) and when it is destroyed.
class TriggerableVFX : public engine::Behaviour {
public:
    bool ShowDebug = false;
    std::vector<engine::Ref<engine::ParticleSystem>> ParticleSystems;

    void StartVFX();
    void StopVFX();

    void Start() override;
    void OnDestroy() override;

protected:
    // The kind's subscriptions: made when it starts, removed when it is destroyed.
    virtual void SetTriggerEvent() {}
    virtual void UnsetTriggerEvent() {}

private:
    void Debug(const char* what) const;
};

// Plays while the player super-flies: on at the flight's start, off at its stop and whenever the
// player's body is switched off or on. The body is the player manager's current one when this
// starts; a body swapped in later is not followed.
class VFXTriggerableOnFly : public TriggerableVFX {
public:
    void Start() override;

    void SetTriggerEvent() override;
    void UnsetTriggerEvent() override;

    // The body the subscriptions were made on (missing once it is destroyed).
    AnimationController* SubscribedController() const { return controller_.Get(); }
    Player* SubscribedPlayer() const { return player_.Get(); }

private:
    engine::Ref<AnimationController> controller_;
    engine::Ref<Player> player_;
    int startId_ = 0, stopId_ = 0, disableId_ = 0, enableId_ = 0;
};
