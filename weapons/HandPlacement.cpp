/*
 * Bends a two-bone arm so that its hand reaches for a target, working over the animated pose in
 * LateUpdate. Start measures the bones and makes a helper pair that Aim borrows for each bone in
 * turn. The solved pose is then blended in by Transition, and fixed offsets are added last.
 */
#include "weapons/HandPlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

void RealFixedJoint::Start() {
    engine::GameObject* start = engine::GameObject::Create("JointStart");
    engine::GameObject* end = engine::GameObject::Create("JointEnd");
    end->transform().SetParent(&start->transform(), false);
    armIK = engine::Ref<Transform>(&start->transform());
    armRotation = engine::Ref<Transform>(&end->transform());
    Transform* forearm = Forearm.Get();
    Transform* hand = Hand.Get();
    if (!forearm || !hand) return;
    upperArmLength = (forearm->Position() - transform().Position()).Magnitude();
    forearmLength = (hand->Position() - forearm->Position()).Magnitude();
    armLength = upperArmLength + forearmLength;
}

void RealFixedJoint::OnDestroy() {
    // Destroying the parent helper takes its child, armRotation, with it.
    if (Transform* t = armIK.Get()) engine::Destroy(&t->gameObject());
}

// The parent helper first faces the bone's child, then the other helper copies the bone's
// rotation. Turning the parent to the target carries that copy along, so the bone swings across
// without needing its own axes to point along its length.
void RealFixedJoint::Aim(Transform& bone, const Transform& child, const Vector3& target) {
    Transform& ik = *armIK;
    Transform& rot = *armRotation;
    ik.SetPosition(bone.Position());
    ik.LookAt(child.Position());
    rot.SetPosition(bone.Position());
    rot.SetRotation(bone.Rotation());
    ik.LookAt(target);
    bone.SetRotation(rot.Rotation());
}

void RealFixedJoint::LateUpdate() {
    Transform* forearm = Forearm.Get();
    Transform* hand = Hand.Get();
    Transform* target = Target.Get();
    Transform* root = RooTransform.Get();
    if (!forearm || !hand || !target || !root || !armIK || !armRotation) return;
    Transform& upper = transform();
    const Quaternion upperBefore = upper.Rotation(), forearmBefore = forearm->Rotation(), rootBefore = root->Rotation();
    root->SetRotation(Quaternion::Identity());
    root->SetLocalEulerAngles(OfsetRotation);

    Aim(upper, *forearm, target->Position());
    // The law of cosines gives the shoulder angle. With bones of 0.3 and 0.25 the distance is
    // capped at 0.45, giving about 31.6 degrees; a target nearer than 0.05 forms no triangle and
    // yields a non-finite angle.
    const float d = std::min((target->Position() - upper.Position()).Magnitude(), armLength - 0.1f);
    const float a = std::acos(((upperArmLength * upperArmLength - forearmLength * forearmLength + d * d) / (2 * d)) /
                              upperArmLength) * engine::Mathf::Rad2Deg;
    if (!std::isfinite(a)) {
        // Out of reach of the triangle this frame: the animated pose stays, the root included.
        root->SetRotation(rootBefore);
        upper.SetRotation(upperBefore);
        forearm->SetRotation(forearmBefore);
        return;
    }
    upper.RotateAround(upper.Position(), upper.Forward(), -a);
    // Done after the shoulder bend, which has moved the elbow.
    Aim(*forearm, *hand, target->Position());
    // Turning about the shoulder-to-target line moves the elbow around it while a hand on that
    // line stays put.
    upper.RotateAround(upper.Position(), (target->Position() - upper.Position()).Normalized(), elbowAngle);

    Transition = std::clamp(Transition, 0.0f, 1.0f);
    upper.SetRotation(Quaternion::Slerp(upperBefore, upper.Rotation(), Transition));
    forearm->SetRotation(Quaternion::Slerp(forearmBefore, forearm->Rotation(), Transition));
    // Added after the blend, so the offsets apply in full even at a Transition of 0.
    forearm->SetEulerAngles(forearm->EulerAngles() + ForearmOfsetRotation);
    upper.SetEulerAngles(upper.EulerAngles() + HandOfsetRotation);
    root->SetRotation(rootBefore);
}
