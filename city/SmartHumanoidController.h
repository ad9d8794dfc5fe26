#pragma once
#include <array>
#include <vector>

#include "character/BaseStatusNPC.h"
#include "character/HitEntity.h"
#include "city/BaseControllerNPC.h"
#include "city/SmartHumanoidAnimation.h"
#include "city/SmartHumanoidWeapons.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

enum class ActionState : int32_t { None = 0, Waypoints = 1, Enemy = 2, RunOut = 3 };

// The combat behaviour of a hostile humanoid NPC: it keeps lists of enemies, picks the nearest
// suitable one twice a second, runs to it, chooses ranged or melee by distance and attacks, flees
// when its temperament says so, and after losing every target searches for 3 s before the NPC
// falls back to its quiet controller.
// The three obstacle volumes of a fighter: ahead, to its right, to its left.
enum class HumanoidSensorType : int32_t { Front = 0, Right = 1, Left = 2 };

class SmartHumanoidController : public BaseControllerNPC {
public:
    static constexpr float SlowUpdatePeriod = 0.5f;
    static constexpr float BackToTargetSearchingTime = 0.5f;
    static constexpr float BackToDummyTime = 3;
    static constexpr float RunOutSpeedCounter = 2.5f;
    static constexpr float EvadeTime = 1;
    static constexpr float RunOutEvadeTime = 5;
    static constexpr float TargetHeightOffset = 1.4f;
    static constexpr float LerpMult = 2;
    static constexpr float TargetCornersError = 1;
    static constexpr float AimDelay = 2;
    static constexpr float StrafeTime = 1;
    static constexpr float AirAttackDistanceCounter = 2;

    bool VehiclesAsTargets = false;
    bool IsFCKingManiac = false;  // attacks every non-friendly target, not only hostile ones
    ActionType NPCActionType = ActionType::Neutral;
    float WalkSpeed = 0.5f;
    float RunSpeed = 1;
    // m/s of a run input of 1. The flight's sprint (x RunOutSpeedCounter) stays below the speed that
    // knocks a body over (BaseStatusNPC::MinVelocityToFall), so a fleeing NPC never trips itself.
    float MoveSpeedMetres = 3.0f;
    float SprintDurationTime = 2;
    float RangeAttackDistance = 15;
    float MeleeWeaponDistance = 2;
    float MeleeAttackDistance = 3.4f;
    SmartHumanoidWeaponController WeaponController;
    SmartHumanoidAnimationController AnimationController;
    // Plans the way to the target over the navigation mesh (found on the controller when not
    // set). Without a mesh under the NPC it runs straight at the target.
    engine::Ref<engine::NavMeshAgent> NavMeshAgent;

    void Init(BaseNPC& controlledNPC) override;
    void DeInit() override;
    // On the NPC's death, a step to its left: a gun in hand leaves bullets of its ammunition (in
    // the transformer game nothing, as its energy has no pickup here).
    void DropGunOnDeath();

    // Adds to the sight-line list, or to the secondary list; a friend, the NPC itself, an entity
    // already there, or null, is not added.
    virtual void AddTarget(HitEntity* newTarget, bool toSecondary);
    // Whoever disturbed the NPC: fought even when merely neutral.
    void AddPersonalTarget(HitEntity* target);
    // Takes the entity off the sight-line list (fromSighnLine) or the secondary list; personal
    // targets stay, and so does the player leaving the sight line.
    virtual void RemoveTarget(HitEntity* oldTarget, bool fromSighnLine);
    // Arms, once, the later return to the NPC's quiet controller.
    virtual void InitBackToDummyLogic();
    bool backToDummyArmed = false;

    std::vector<HitEntity*> SightLineTargets() const { return Live(sightLine); }
    std::vector<HitEntity*> SecondaryTargets() const { return Live(secondary); }
    std::vector<HitEntity*> PersonalTargets() const { return Live(personalTargets); }

    // The nearest target that passes the filters (personal first, then sight line, then
    // secondary); dead or destroyed candidates are dropped from every list. Null when none.
    HitEntity* FindNearesEnemyTarget(float& minRange);
    // One decision (the 0.5 s tick runs it).
    void Decide();
    // One movement and attack step of `dt` seconds.
    void Step(float dt);

    // Nothing of the sight mask lies between the NPC's aim point and the target's.
    bool TargetInSightLine(const HitEntity& target) const;
    // The path is planned on the navigation mesh (an agent on the mesh), not straight.
    bool PlansPaths() const;
    const engine::NavMeshPath& Path() const { return path; }
    const AttackState& CurrentAttackState() const { return currentAttackState; }
    const SmartHumanoidAnimationController::Input& LastInput() const { return input; }
    // Navigation queries made by every combat controller of this World, and their time (for the
    // benchmark: the share of a frame spent planning).
    static int64_t NavQueries();
    static double NavQuerySeconds();

    // The point under the target; a downward miss (no ground below) keeps its own position.
    static engine::Vector3 GroundUnder(const engine::Vector3& position);
    // The move direction turned away from blocked sides; never NaN, zero stays zero.
    engine::Vector3 CalculateMoveVectorWithObstaclesAvoid(engine::Vector3 v, bool resetEvade, float evadeTime, float dt);
    bool frontBlocked = false, rightBlocked = false, leftBlocked = false;
    // An obstacle sensor reports something in its volume (this physics step).
    void UpdateSensorInfo(HumanoidSensorType sensorType);
    void DropSensorStatus() { frontBlocked = rightBlocked = leftBlocked = false; }

    ActionState CurrentActionState() const { return currentActionState; }
    HitEntity* EnemyTarget() const { return enemyTarget.Get(); }
    bool AttackEnemy() const { return attackEnemy; }
    bool MoveToDestination() const { return moveToDestination; }
    float MoveSpeed() const { return moveSpeed; }
    float AttackDistance() const { return attackDistance; }
    void SwitchOnComfortWeapon(float range);

    void Awake() override;
    void FixedUpdate() override;

private:
    static std::vector<HitEntity*> Live(const std::vector<engine::Ref<HitEntity>>& list);
    bool Accepts(const HitEntity& target, bool personal) const;
    void UpdateEnemyState(float minRange);
    void RunAwayFromTarget(HitEntity& target);
    void SearchForTarget();
    void ForgetEverywhere(HitEntity* target);
    bool PlanPath(const engine::Vector3& to);
    void UpdateAttack();
    void ProceedMove(float dt);
    engine::Vector3 SmoothVelocityVector(const engine::Vector3& v);

    std::vector<engine::Ref<HitEntity>> personalTargets;
    std::vector<engine::Ref<HitEntity>> sightLine;
    std::vector<engine::Ref<HitEntity>> secondary;
    engine::Ref<HitEntity> enemyTarget;
    ActionState currentActionState = ActionState::None;
    bool attackEnemy = false, moveToDestination = false;
    float moveSpeed = 0, attackDistance = 3.4f;
    engine::Vector3 enemyTargetPosition, stashedMoveVector;
    float evadeTimer = 0, backToTargetSearching = 0, searchingStartTime = -1, startRunTime = 0;
    float slowTimer = 0, clock = 0;
    engine::NavMeshPath path;
    AttackState currentAttackState;
    SmartHumanoidAnimationController::Input input;
    bool previousAim = false, smoothAim = false;
    float lastAimTime = 0, strafeTimer = 0, smoothedSpeed = 0;
    // The last move directions, averaged so that a path's corners do not jerk the body round.
    std::array<engine::Vector3, 10> velocitySamples{};
    int velocitySampleCount = 0, velocitySampleNext = 0;
};
