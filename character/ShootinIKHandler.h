#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Cloth.h"

class AnimationController;

// Puts the left hand on the weapon while the body aims: the hand goal on the weapon's target,
// the elbow hint on its hint, during the animator's IK pass.
class ShootinIKHandler : public engine::Behaviour {
public:
    bool mybool = false;
    engine::Ref<engine::Animator> animMe;  // a second animator that mirrors the pose
    engine::Ref<engine::Animator> anim;
    float ikWeightHand = 1, ikWeightElbow = 1;
    bool DoIKAnimation = true;
    engine::Ref<engine::Transform> leftIKHandTarget, leftIKHandHint;
    engine::Ref<AnimationController> animationController;

    void Start() override;
    void OnAnimatorIK(int layer) override;

private:
    void Place(engine::Animator& a) const;
};

// Restarts a cloth simulation (a cape) a few frames after its object is switched on, so it does
// not start from the pose it was switched off in.
class CloakResetter : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Ref<engine::Cloth> cloak;  // found on the same object when not set
    int Frames = 1;
    int framesToWait = 0;
    bool reseted = true;

    void Start() override;
    void OnEnable() override;
    void Update() override;
};
