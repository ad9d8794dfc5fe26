/*
 * Writes the animator's values for entering and leaving vehicles and gives control back to the
 * player after an exit. GetInOutVehicle and StartInCar set isGetinOutState and schedule
 * ExitAnimEnd by name, after the current clip's length times a multiplier. ExitAnimEnd acts only
 * while that flag is set and clears it at the end, so a repeated call does nothing.
 */
#include "character/AnimationVehicleEntry.h"

#include "character/AnimationControllerData.h"
#include "character/AnimatorParameters.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

namespace P = AnimatorParameters;

namespace {
// With no clip playing, one frame stands in, which also keeps front() off an empty list.
float FirstClipLength(const engine::Animator& a) {
    auto clips = a.GetCurrentAnimatorClipInfo(AnimationControllerData::BaseLayer);
    return clips.empty() ? engine::Time::DeltaTime() : clips.front().length;
}
}  // namespace

void AnimationVehicleEntry::SetGetInTrigger(VehicleType type) {
    if (!c_.MainAnimator) return;
    c_.MainAnimator->SetTrigger(P::GetInHash);
    c_.MainAnimator->SetInteger(P::VehicleTypeHash, static_cast<int>(type));
}

void AnimationVehicleEntry::GetInOutVehicle(VehicleType vehicleType, bool isGettingIn, bool force, bool isLeft, bool jump,
                                            bool jumpInAir) {
    engine::Animator* a = c_.MainAnimator.Get();
    if (!a) return;
    a->SetInteger(P::VehicleTypeHash, static_cast<int>(vehicleType));
    a->SetBool(P::CharacterLeftFromVehicleHash, isLeft);
    a->SetBool(P::JumpOutHash, jump);
    const bool copterAirJump = vehicleType == VehicleType::Copter && jumpInAir && !isGettingIn;
    auto copterValues = [&] {
        a->SetBool(P::ForceGetHash, true);
        a->SetBool(P::JumpOutHash, false);
    };
    // Set here and again below, because the exit branch may overwrite it: with jump and force both
    // false, ForceGet goes true, false, then true.
    if (copterAirJump) copterValues();
    if (isGettingIn) {
        a->SetTrigger(P::GetInHash);
        a->SetBool(P::ForceGetHash, force);
    } else {
        a->SetTrigger(P::GetOutHash);
        if (!jump) a->SetBool(P::ForceGetHash, force);
        if (jumpInAir) a->SetBool(P::OnGroundHash, false);
    }
    const float delay = c_.ExitTimeMultipler * FirstClipLength(*a);
    // Entering schedules no end here, and neither does an inactive object; the animator values are
    // already written by then.
    if (isGettingIn || !a->gameObject().ActiveInHierarchy()) return;
    if (copterAirJump) copterValues();
    c_.isGetinOutState = true;
    c_.Invoke("ExitAnimEnd", delay);
}

// Does nothing when an exit is already under way, so the player is disabled only once.
void AnimationVehicleEntry::ExitAnimStart() {
    if (c_.isGetinOutState) return;
    if (auto* p = c_.gameObject().GetComponent<IAnimatedPlayer>()) p->SetPlayerEnabled(false);
    c_.isGetinOutState = true;
}

void AnimationVehicleEntry::ExitAnimEnd() {
    if (!c_.isGetinOutState || !c_.driver_) return;
    IAnimatedPlayer* p = c_.driver_.Get();
    p->SetPlayerEnabled(true);
    // The player's own collider is preferred; the controller's is enabled only when there is none.
    if (engine::Collider* collider = p->PlayerCollider()) collider->SetEnabled(true);
    else if (c_.coll) c_.coll->SetEnabled(true);
    p->ShowWeapon();
    // A transformer body keeps its parent.
    if (!p->IsTransformerBody()) c_.transform().SetParent(nullptr);
    p->ResetRotation();
    c_.isGetinOutState = false;
}

void AnimationVehicleEntry::StartInCar(VehicleType vehicleType, bool force, bool driverDead) {
    engine::Animator* a = c_.MainAnimator.Get();
    if (!a) return;
    a->SetInteger(P::VehicleTypeHash, static_cast<int>(vehicleType));
    a->SetBool(P::ForceGetHash, force);
    a->SetBool(P::DeadInCarHash, driverDead);
    a->SetTrigger(P::StartInCarHash);
    // Must be set before the scheduled call, which would otherwise return without enabling the
    // player.
    c_.isGetinOutState = true;
    c_.Invoke("ExitAnimEnd", c_.ExitTimeMultipler * FirstClipLength(*a));
}

// Swaps visibility without animation: `on` hides the object, off shows it.
void AnimationVehicleEntry::NotAnimatedGetInOutVehicle(bool on, engine::GameObject* hidedObject) {
    if (hidedObject) hidedObject->SetActive(!on);
}

