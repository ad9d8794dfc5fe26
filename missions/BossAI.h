#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "missions/MissionPoint.h"

class StateController;
class State;

// One step a boss does every frame while in a state. Actions and decisions are shared between
// bosses, so they keep no state of their own: everything lives in the controller.
class Action {
public:
    virtual ~Action() = default;
    virtual void Act(StateController& controller) const = 0;
};

// A question a state's transition asks every frame.
class Decision {
public:
    virtual ~Decision() = default;
    virtual bool Decide(StateController& controller) const = 0;
};

// A node of a boss graph: its actions, then its transitions, each frame.
class State {
public:
    struct Connection {};  // the marker of the input port where transitions arrive
    struct Transition {
        std::shared_ptr<Decision> decision;
        State* trueState = nullptr;
        State* falseState = nullptr;
        std::string truePortName, falsePortName;
    };
    std::string name;
    std::vector<std::shared_ptr<Action>> actions;
    std::vector<Transition> transitions;
    engine::Color sceneGizmoColor{0.5f, 0.5f, 0.5f, 1};
    // Output ports by name and the node each is connected to (none when unconnected).
    std::map<std::string, State*> ports;

    // The node on the named output port, or null when the port is missing or unconnected.
    State* GetValue(const std::string& port) const;
    // Resolves every transition's branches from its ports; a missing port leaves the branch as it is.
    void SetupStates();
};

// A boss graph: its states and the one the boss enters when its AI is switched on.
class AIGraph {
public:
    std::vector<std::unique_ptr<State>> nodes;
    State* m_StartState = nullptr;

    State* Find(const std::string& name) const;
    State& AddState(const std::string& name);
    // Joins an output port to a node (or clears it with null) and refreshes the node's transitions.
    void Connect(State& from, const std::string& port, State* to);

    // Reads a graph from JSON:
    //   {"start": "Idle", "states": [{"name": "Idle", "actions": [{"type": "ChaseAction"}],
    //     "transitions": [{"decision": {"type": "RangeDecision", "range": 5}, "true": "Attack"}]}]}
    // Unknown kinds and names are logged and dropped; a broken document gives an empty graph.
    // `player` is the shared player decision every SelectPlayerTransformDecision entry uses.
    static std::shared_ptr<AIGraph> FromJson(const std::string& text,
                                             std::shared_ptr<class SelectPlayerTransformDecision> player = nullptr);
};

// How far a boss sees and how it searches.
struct EnemyStats {
    float moveSpeed = 1;
    float lookRange = 40;
    float lookSphereCastRadius = 1;
    float searchDuration = 4;
    float searchingTurnSpeed = 120;
};

class BossHitEntity;
class BossMovment;
class BossShooting;

// Runs a boss graph: the current state's actions then its transitions, once per frame while active.
class StateController : public engine::Behaviour {
public:
    State* currentState = nullptr;
    std::shared_ptr<AIGraph> m_AiGragh;
    engine::Ref<engine::Transform> eyes;
    EnemyStats m_EnemyStats;
    engine::Ref<BossHitEntity> m_HitEntity;
    engine::Ref<BossMovment> m_Movment;
    engine::Ref<BossShooting> m_Shooting;
    std::vector<MissionPoint> m_WayPoints;
    int nextWayPoint = 0;
    engine::Ref<engine::Transform> chaseTarget;
    float stateTimeElapsed = 0;
    bool aiActive = false;

    void SetupAI(bool aiActivationFromManager, const std::vector<MissionPoint>& wayPointsFromManager);
    bool TransitionToState(State* next);
    bool CheckIfCountDownElapsed(float duration) const { return duration <= stateTimeElapsed; }
    void OnExitState() { stateTimeElapsed = 0; }
    // Actions then transitions, without the timer.
    void UpdateState();
    void Update() override;

    // Where the boss looks from: its eyes, else its own transform.
    engine::Transform& Eyes();
};

// Actions.
class AttackAction : public Action {
public:
    int indexWeapon = 0;
    bool stopMove = true;
    bool rotateToTarget = true;
    void Act(StateController& c) const override;
};
class ChaseAction : public Action {
public:
    void Act(StateController& c) const override;
};
class PatrolAction : public Action {
public:
    void Act(StateController& c) const override;
};
class RotateToChaserAction : public Action {
public:
    float turnSpeed = 120;
    void Act(StateController& c) const override;
};
class WalkToPoint : public Action {
public:
    int indexLevelPoint = 0;
    void Act(StateController& c) const override;
};

// Decisions.
class ActiveStateDecision : public Decision {
public:
    bool Decide(StateController& c) const override;
};
class FullHealthDecision : public Decision {
public:
    bool Decide(StateController& c) const override;  // true once the boss has been hurt
};
class HealthLowerThanDecision : public Decision {
public:
    float value = 0.5f;
    bool Decide(StateController& c) const override;
};
class LookDecision : public Decision {
public:
    uint32_t LookMask = ~0u;
    bool Decide(StateController& c) const override;
};
class OnHitDecision : public Decision {
public:
    static constexpr float kRecentHit = 0.3f;
    bool Decide(StateController& c) const override;
};
class RangeDecision : public Decision {
public:
    float range = 5;
    bool Decide(StateController& c) const override;
};
class ScanDecision : public Decision {
public:
    bool Decide(StateController& c) const override;
};
// The player's transform, written by the player's tracker so that a boss in another scene finds it.
class SelectPlayerTransformDecision : public Decision {
public:
    void SetPlayerTransform(engine::Transform* transform) { m_PlayerTransform = transform; }
    bool PlayerTransfromIsNull() const { return !m_PlayerTransform; }
    bool Decide(StateController& c) const override;

private:
    engine::Ref<engine::Transform> m_PlayerTransform;
};
class TimeOverStateDesition : public Decision {
public:
    float time = 1;
    bool Decide(StateController& c) const override;
};

// On the player: hands its transform to the shared player decision when that holds none.
class PlayerTransformTracker : public engine::Behaviour {
public:
    std::shared_ptr<SelectPlayerTransformDecision> m_PlayerTransformDecision;
    void OnEnable() override;
};
