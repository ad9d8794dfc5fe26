#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "weapons/Explosion.h"

class AnimationController;
class Player;
class HumanoidStatusNPC;

// A close-range kick of the player: a trigger volume in front of the body holds the first thing
// that enters it; while it stays within reach and the player can kick, a button shows, and its
// press throws the target half a second later with a push by the target's kind.
class SuperKick : public engine::Behaviour {
public:
    static constexpr const char* SuperKickAxisName = "SuperKick";
    static constexpr float MaxKickDistance = 5.0f;
    static constexpr float Cooldown = 3.0f;
    static constexpr float RagdollBoneDamage = 1000;  // a kick on a main bone of a lying body
    // A kick is under way; getting into a vehicle is refused meanwhile.
    static inline bool isInKickState = false;
    // Put back by engine::ProcessState::Reset (tests), with the rest of the process.
    static inline const bool kResetsKick = engine::ProcessState::OnReset([] { isInKickState = false; });

    engine::Ref<engine::GameObject> SuperKickButton;
    engine::Ref<engine::Rigidbody> MainRigidbody;
    uint32_t GroundLayerMask = 0;
    float TimeOffsetForAnimation = 0.5f;
    float kickDamage = 100;
    float HorizontalPushForce = 700, VerticalPushForce = 250;
    bool IgnoreMass = true;  // the push scales with the target's mass: the same speed for every mass
    int staminaForKick = 50;
    ForceMultipliers multipliers;
    bool debug = false;

    engine::Ref<engine::GameObject> lastTarget;
    engine::Vector3 hitPosition;
    float distance = 0;
    float currentMultipler = 0;
    float kickTimer = 0;
    bool isAbleToKick = false, isGrounded = false, isEnoughStamina = false, isEnoughClose = false;
    engine::Ref<AnimationController> animationController;
    engine::Ref<::Player> player;

    bool KickConditions() const;
    void Reset();
    void Kick();
    void Push(engine::Rigidbody& body, float multiplier);
    // The press of the HUD button (or a test) when the conditions hold.
    bool StartKick();

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    const engine::MessageTable* Messages() const override;

private:
    void FindLinks();
    void KickNpc(HumanoidStatusNPC& npc, ::Player& p, const engine::Vector3& forward);
};
