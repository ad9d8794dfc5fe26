#pragma once
#include "character/AnimationController.h"
#include "character/ShootinIKHandler.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

// A grip marker on a two-handed gun: while the gun is shown it switches the scene's left-hand
// handler on and drags the handler's hand target (and elbow hint, when the gun has one) to the
// grip every frame; the handler applies the inverse kinematics in the animator's pass.
template <class Handler>
class HandGrip : public engine::Behaviour {
public:
    engine::Ref<Handler> IKHandler;
    engine::Ref<engine::Transform> LeftHandTargetOnPlayer;
    engine::Ref<engine::Transform> LeftHandHintOnWeapon;
    engine::Ref<engine::Transform> LeftHandHintOnPlayer;

    void OnEnable() override {
        if (!IKHandler) IKHandler = engine::Ref<Handler>(engine::FindObjectOfType<Handler>());
        Handler* handler = IKHandler.Get();
        if (!handler) return;
        handler->DoIKAnimation = true;
        LeftHandTargetOnPlayer = handler->leftIKHandTarget;
        LeftHandHintOnPlayer = handler->leftIKHandHint;
    }
    void OnDisable() override {
        if (Handler* handler = IKHandler.Get()) handler->DoIKAnimation = false;
    }
    void Update() override {
        if (engine::Transform* target = LeftHandTargetOnPlayer.Get()) target->SetPosition(transform().Position());
        engine::Transform* hint = LeftHandHintOnPlayer.Get();
        engine::Transform* gunHint = LeftHandHintOnWeapon.Get();
        if (hint && gunHint) hint->SetPosition(gunHint->Position());
    }
};

// The in-game grip, for the player's ShootinIKHandler. The shop preview's grip is the same marker
// on the preview figure's handler.
class IKPointOnGun : public HandGrip<ShootinIKHandler> {};

// An analytic two-bone solver on an upper-arm bone: bends the arm so that the hand reaches Target,
// blending from the animated pose by Transition each frame. Nothing in the game uses it yet.
class RealFixedJoint : public engine::Behaviour {
public:
    bool Debug = false;
    engine::Ref<engine::Transform> Forearm, Hand, Target, RooTransform;
    engine::Vector3 OfsetRotation{90, 0, 0};
    engine::Vector3 ForearmOfsetRotation{90, 0, 0};
    engine::Vector3 HandOfsetRotation{90, 0, 0};
    float Transition = 0.1f;
    float elbowAngle = 0;
    engine::Ref<engine::Transform> armIK, armRotation;
    float upperArmLength = 0, forearmLength = 0, armLength = 0;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Turns the bone towards the target keeping the offset it has from the aim at its child.
    void Aim(engine::Transform& bone, const engine::Transform& child, const engine::Vector3& target);
};
