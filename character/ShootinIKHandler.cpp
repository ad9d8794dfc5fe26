/*
 * Holds two behaviours: one feeds left-arm IK goals to an animator while its controller reports
 * aiming, the other switches a cloth off on enabling and on again after a counted wait. In the
 * first, OnAnimatorIK decides whether to act and Place writes the goals, to a second animator too
 * when mybool is set. In the second, OnEnable sets the countdown that Update runs down.
 */
#include "character/ShootinIKHandler.h"

#include "character/AnimationController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void ShootinIKHandler::Start() {
    anim = engine::Ref<engine::Animator>(gameObject().GetComponent<engine::Animator>());
    if (!animationController) animationController = engine::Ref<AnimationController>(gameObject().GetComponent<AnimationController>());
}

void ShootinIKHandler::Place(engine::Animator& a) const {
    using engine::AvatarIKGoal;
    a.SetIKPositionWeight(AvatarIKGoal::LeftHand, ikWeightHand);
    if (leftIKHandTarget) {
        a.SetIKPosition(AvatarIKGoal::LeftHand, leftIKHandTarget->Position());
        a.SetIKRotation(AvatarIKGoal::LeftHand, leftIKHandTarget->Rotation());
    }
    a.SetIKHintPositionWeight(engine::AvatarIKHint::LeftElbow, ikWeightElbow);
    if (leftIKHandHint) a.SetIKHintPosition(engine::AvatarIKHint::LeftElbow, leftIKHandHint->Position());
}

void ShootinIKHandler::OnAnimatorIK(int /*layer*/) {
    if (!DoIKAnimation) return;
    // Only while aiming: the controller's flag is off while reloading.
    if (animationController && animationController->isAiming) {
        if (anim) Place(*anim);
        if (mybool && animMe) Place(*animMe);
    }
}

void CloakResetter::Start() {
    if (!cloak) cloak = engine::Ref<engine::Cloth>(gameObject().GetComponent<engine::Cloth>());
}

// The lookup is repeated here because enabling can come before Start.
void CloakResetter::OnEnable() {
    if (!cloak) cloak = engine::Ref<engine::Cloth>(gameObject().GetComponent<engine::Cloth>());
    if (!cloak) return;
    cloak->SetEnabled(false);
    reseted = false;
    framesToWait = Frames;
}

void CloakResetter::Update() {
    if (reseted || !cloak) return;
    // With Frames at 1, the first update only counts down and the second switches the cloth on.
    if (framesToWait > 0) {
        --framesToWait;
        return;
    }
    cloak->SetEnabled(true);
    reseted = true;
    if (DebugLog) engine::Log::Info("Cloak reseted");
}
