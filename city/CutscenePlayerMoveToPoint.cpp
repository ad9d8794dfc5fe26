/*
 * Splits a walk in two: the Walk coroutine waits for the player to be on foot, hands him to the
 * agent and checks the distance at intervals, while FixedUpdate turns the agent's steering target
 * into input for the animation controller. walking_ links them: it is set once the handover is
 * done, and EndScene reads it to know whether the player must be enabled again.
 */
#include "city/CutscenePlayerMoveToPoint.h"

#include "character/AnimationController.h"
#include "character/Player.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshAgent.h"
#include "vehicles/PlayerInteractionsManager.h"

void CutscenePlayerMoveToPoint::StartScene() {
    Cutscene::StartScene();
    velocityFilter.emplace(10, 1.0f);
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    player.Reset(pim ? pim->PlayerBody() : nullptr);
    playerTransform.Reset(player ? &player->transform() : nullptr);
    walking_ = false;
    routine_ = StartCoroutine(Walk());
}

// A missing body or end point counts as arrived, so the part ends instead of holding up its frame.
bool CutscenePlayerMoveToPoint::Arrived() const {
    const engine::Transform* body = playerTransform.Get();
    const engine::Transform* end = EndPosition.Get();
    return !body || !end || engine::Vector3::Distance(body->Position(), end->Position()) <= DistanceToPoint;
}

engine::Routine CutscenePlayerMoveToPoint::Walk() {
    // The manager is looked up again after each wait, since it may be gone by then.
    for (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance(); pim && (pim->inVehicle || pim->MovePlayerToVehicle);
         pim = PlayerInteractionsManager::Instance())
        co_await engine::WaitForSeconds{RecheckTime};
    if (::Player* body = player.Get()) {
        body->SetEnabled(false);
        agent.Reset(body->GetComponent<engine::NavMeshAgent>());
        if (engine::NavMeshAgent* a = agent.Get()) {
            // The agent plans; the body walks itself there.
            agentMoved_ = a->updatePosition, agentTurned_ = a->updateRotation;
            a->updatePosition = false, a->updateRotation = false;
            a->SetEnabled(true);
            // The agent starts planning from where the body stands now.
            a->Warp(body->transform().Position());
        }
        walking_ = true;
    }
    while (true) {
        // If something else ended the part, EndScene has already run and the routine just leaves.
        if (Arrived() || !IsPlaying) {
            if (IsPlaying) EndScene(true);
            co_return;
        }
        // Asked again at each check, so an end point that moves is followed.
        if (engine::NavMeshAgent* a = agent.Get(); a && a->Enabled() && EndPosition) a->SetDestination(EndPosition->Position());
        co_await engine::WaitForSeconds{RecheckTime};
    }
}

void CutscenePlayerMoveToPoint::FixedUpdate() {
    if (!IsPlaying || !walking_) return;
    ::Player* body = player.Get();
    engine::NavMeshAgent* a = agent.Get();
    AnimationController* controller = body ? body->Controller() : nullptr;
    if (!controller || !a || !a->Enabled() || !EndPosition) return;
    const engine::Vector3 to = a->steeringTarget() - body->transform().Position();
    const engine::Vector3 d = to.Magnitude() > 1e-5f ? to.Normalized() : engine::Vector3::Zero();
    // The filter holds two values: x stays x, and its y carries the world z.
    velocityFilter->AddSample({d.x, d.z});
    engine::Vector3 move(velocityFilter->GetValue().x, 0, velocityFilter->GetValue().y);
    // Averaging shortens the vector in a turn: headings (1, 0) and (0, 1) give (0.5, 0.5), about
    // 0.71 long. Normalizing again keeps the pace at MoveSpeed.
    move = move.Magnitude() > 1e-5f ? move.Normalized() : engine::Vector3::Zero();
    CharacterController::Input input;
    input.camMove = move * MoveSpeed;
    // The stick held forward while he walks: the body's walk animation follows the stick.
    if (move != engine::Vector3::Zero()) input.inputMove = engine::Vector3(0, 1, 0);
    input.lookPos = EndPosition->Position() + engine::Vector3::Up();
    controller->Move(input);
}

void CutscenePlayerMoveToPoint::EndScene(bool isCheck) {
    Cutscene::EndScene(isCheck);
    if (engine::NavMeshAgent* a = agent.Get()) {
        a->SetEnabled(false);
        a->updatePosition = agentMoved_, a->updateRotation = agentTurned_;
    }
    // A part stopped while still waiting for the vehicle never disabled the player, so his state
    // is left alone.
    if (::Player* body = player.Get(); body && walking_) body->SetEnabled(true);
    walking_ = false;
    StopCoroutine(routine_);
}
