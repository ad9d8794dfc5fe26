/*
 * Turns clicks or the stick into a navigation target and feeds the resulting movement to the
 * animation controller. Each Update first reads the input, which may set a new destination or
 * enemy, then refreshes the enemy's state, and only then chooses between attacking, walking the
 * path and standing. SetTarget is the gate to the agent, and targetPos holds the last target it
 * accepted. DummyPlayer is separate: it moves its own transform directly, in a way that depends on
 * the current camera mode.
 */
#include "character/AIController.h"

#include "camera/CameraManager.h"
#include "character/AnimationController.h"
#include "character/EntityManager.h"
#include "character/Human.h"
#include "controls/InputFilter.h"
#include "controls/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"

using engine::Vector2;
using engine::Vector3;

AIController::AIController() : velocityFilter_(std::make_unique<InputFilter>(10, 1.0f)) {}
// Only the tuning values are copied. The component references stay empty for Start to fill from
// the copy's own object, and the filter is new so that no samples are shared.
AIController::AIController(const AIController& other)
    : engine::Behaviour(other),
      AttackDistance(other.AttackDistance),
      TargetChangeTolerance(other.TargetChangeTolerance),
      Speed(other.Speed),
      TargetLookOffset(other.TargetLookOffset),
      velocityFilter_(std::make_unique<InputFilter>(10, 1.0f)) {}
AIController::~AIController() = default;

void AIController::Start() {
    if (!agent) agent = engine::Ref<engine::NavMeshAgent>(gameObject().GetComponent<engine::NavMeshAgent>());
    if (!animController) animController = engine::Ref<AnimationController>(gameObject().GetComponent<AnimationController>());
    if (!human) human = engine::Ref<Human>(gameObject().GetComponent<Human>());
    targetPos = transform().Position();
}

void AIController::Activate(bool status) {
    SetEnabled(status);
    if (agent) agent->SetEnabled(status);
    // Forgets the old target, so the tolerance in SetTarget is measured from where the body stands
    // now.
    targetPos = transform().Position();
}

void AIController::SetTarget(const Vector3& target) {
    // Compares with the last accepted target, not with the body. At a tolerance of 1, a point 0.8
    // away is ignored and one 1.2 away gives the agent a new destination.
    if (Vector3::Distance(target, targetPos) <= TargetChangeTolerance) return;
    targetPos = target;
    if (agent) agent->SetDestination(target);
    if (!enemyTarget && !stickMove) {
        markerPos = target;
        markerRed = false;
    }
}

void AIController::UpdateInput() {
    if (human && (human->Remote || human->IsDead())) return;
    InputManager* im = InputManager::Instance();
    const controls::Input& waypoint = im->GetInput(InputType::WaypointPos);
    if (waypoint.Valid && std::holds_alternative<Vector3>(waypoint.Value)) {
        const Vector3 p = std::get<Vector3>(waypoint.Value);
        // Set before SetTarget, which leaves the ground marker alone while there is an enemy.
        enemyTarget = engine::Ref<HitEntity>(EntityManager::Instance().Find(p, 2, "Player"));
        SetTarget(p);
        stickMove = false;
        return;
    }
    const Vector2 stick = im->GetInput<Vector2>(InputType::Move, Vector2());
    if (im->InputPreset == InputPreset::RPG && im->GetInput(InputType::Move).Valid) {
        stickMove = true;
        CameraManager* cm = CameraManager::Instance();
        engine::Transform* cam = cm && cm->UnityCamera ? &cm->UnityCamera->transform() : nullptr;
        Vector3 forward = cam ? cam->Forward() : transform().Forward();
        forward.y = 0;
        // Normalized after flattening, so a camera looking steeply down does not shorten the
        // forward part.
        forward = forward.Normalized();
        const Vector3 right = cam ? cam->Right() : transform().Right();
        // The target runs ahead of the body. With the stick held fully forward it lies 10 units
        // away, and a new one is accepted only after the body has advanced more than the
        // tolerance, which saves a new path every frame.
        SetTarget(transform().Position() + (forward * stick.y + right * stick.x) * 10);
    }
}

void AIController::UpdateEnemyTarget() {
    // Cleared first, so each early return below leaves the attack off.
    attackEnemy = false;
    if (!enemyTarget) return;
    markerPos = enemyTarget->transform().Position();
    markerRed = true;
    if (enemyTarget->IsDead()) {
        enemyTarget = {};
        // Without this the body would go on walking to where the dead enemy was.
        if (agent) agent->ResetPath();
        return;
    }
    attackEnemy = Vector3::Distance(transform().Position(), enemyTarget->transform().Position()) < AttackDistance;
}

Vector3 AIController::SmoothVelocityVector(const Vector3& v) {
    velocityFilter_->AddSample(Vector2(v.x, v.z));
    const Vector2 f = velocityFilter_->GetValue();
    // Height is dropped and only the direction is kept: a filtered value of (3, 4) gives (0.6, 0,
    // 0.8).
    return Vector3(f.x, 0, f.y).Normalized();
}

void AIController::Update() {
    UpdateInput();
    UpdateEnemyTarget();
    const Vector3 pos = transform().Position();
    Vector3 move;
    Vector3 look = pos + transform().Forward() + Vector3::Up() * TargetLookOffset;
    Vector3 stick;
    // A path implies an agent, so the branches below use it without another check.
    const bool path = agent && agent->hasPath();
    const bool attacking = path && attackEnemy && enemyTarget;
    if (attacking) {
        if (human) human->Attack(enemyTarget.Get());
        agent->SetIsStopped(true);
        look = enemyTarget->transform().Position() + Vector3::Up() * 1.6f;
        move = SmoothVelocityVector(look - pos);
    } else if (path && Vector3::Distance(pos, agent->destination()) > 1) {
        move = SmoothVelocityVector(agent->steeringTarget() - pos);
        look = pos + move + Vector3::Up() * TargetLookOffset;
        stick.y = 1;
    }
    // Called every frame, so aiming also ends when the attack does.
    if (human) human->Aim(attacking);
    const bool reset = InputManager::Instance()->GetInput<bool>(InputType::Reset, false);
    if (reset) {
        if (CameraManager* cm = CameraManager::Instance()) cm->ResetCameraMode();
        // Done before in.die is read below, so the animation input sees the state after the
        // revival.
        if (human) human->Resurrect(true);
    }
    if (!animController) return;
    AnimationController::Input in;
    in.camMove = move;
    in.inputMove = stick;
    in.lookPos = look;
    in.die = human && human->IsDead();
    in.reset = reset;
    in.smoothAimRotation = true;
    // An empty attack summary: the controller reads one every step.
    in.AttackState = {};
    animController->Move(in);
}

void DummyPlayer::FixedUpdate() {
    InputManager* im = InputManager::Instance();
    if (!im || !im->Enabled()) return;
    CameraManager* cm = CameraManager::Instance();
    CameraMode* mode = cm ? cm->GetCurrentCameraMode() : nullptr;
    if (!mode) return;
    // Looked up once and kept, since the camera may not exist yet at the first steps.
    if (!cam && cm->UnityCamera) cam = engine::Ref<engine::Transform>(&cm->UnityCamera->transform());
    switch (mode->Type()) {
        case Modes2::Type::ThirdPerson: {
            const Vector2 m = im->GetInput<Vector2>(InputType::Move, Vector2());
            Vector3 forward = cam ? cam->Forward() : Vector3::Forward();
            forward.y = 0;
            const Vector3 right = cam ? cam->Right() : Vector3::Right();
            // At full stick this is 0.1 units per physics step.
            transform().SetPosition(transform().Position() + (forward.Normalized() * m.y + right * m.x) * 0.1f);
            const bool sprint = im->GetInput<bool>(InputType::Sprint, false), aim = im->GetInput<bool>(InputType::Aim, false);
            // Sprint wins when both are held.
            mode->SetCameraConfigMode(sprint ? "Sprint" : aim ? "Aim" : "Default");
            break;
        }
        case Modes2::Type::RTS:
            im->SetInputPreset(InputPreset::RTS);
            [[fallthrough]];
        case Modes2::Type::RPG: {
            const controls::Input& waypoint = im->GetInput(InputType::WaypointPos);
            // The last waypoint is remembered, so the walk goes on after the input has ended.
            if (waypoint.Valid && std::holds_alternative<Vector3>(waypoint.Value)) targetPos = std::get<Vector3>(waypoint.Value);
            // Moves at most 0.1 per step and stops on the target without overshooting, so 1 unit
            // takes about 10 steps.
            transform().SetPosition(Vector3::MoveTowards(transform().Position(), targetPos, 0.1f));
            break;
        }
        default:
            break;
    }
}
