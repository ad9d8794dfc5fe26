#pragma once
#include <optional>

#include "character/Player.h"
#include "city/Cutscene.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "controls/InputFilter.h"


// Walks the player to EndPosition on the navigation mesh, his own control off meanwhile: the
// agent plans, the body's animation controller walks at MoveSpeed along the planned corners
// (headings smoothed over the last ten steps, each weighing the same) and looks a metre above the point. A player still
// in a vehicle, or getting in or out, is waited for first. Ends itself within DistanceToPoint.
class CutscenePlayerMoveToPoint : public Cutscene {
public:
    static constexpr float RecheckTime = 0.25f;

    float MoveSpeed = 1;
    engine::Ref<engine::Transform> StartPosition, EndPosition;
    float DistanceToPoint = 0.5f;
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<::Player> player;
    engine::Ref<engine::NavMeshAgent> agent;

    void StartScene() override;
    void EndScene(bool isCheck) override;
    // One walk request per physics step, as the body's own control gives it.
    void FixedUpdate() override;
    // Whether the walk has begun (the player on foot, the agent on).
    bool Walking() const { return walking_; }

private:
    engine::Routine Walk();
    bool Arrived() const;
    engine::RoutineHandle routine_;
    bool walking_ = false;
    bool agentMoved_ = true, agentTurned_ = true;
    std::optional<InputFilter> velocityFilter;
};
