/*
 * Builds a boss's behaviour graph from JSON and runs it. FromJson creates the states, fills their
 * ports and resolves each transition's two branches from them; SetupAI then puts the controller on
 * the start state. Each frame Update adds to the state timer and UpdateState runs the actions,
 * then asks the transitions in order until one leads to a state. Actions and decisions work
 * through the controller, sharing its chase target, way points and timer, and reach the boss's
 * body through parts that may be absent. Decisions may act as well as answer: some set the chase
 * target and one turns the boss.
 */
#include "missions/BossAI.h"

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/BoundedJson.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "missions/BossBody.h"

State* State::GetValue(const std::string& port) const {
    auto it = ports.find(port);
    return it == ports.end() ? nullptr : it->second;
}

// Copies port targets into the transitions, so the per-frame code follows pointers without
// searching names. A port that exists but holds null clears the branch; a missing one is skipped.
void State::SetupStates() {
    for (auto& t : transitions) {
        auto tp = ports.find(t.truePortName);
        if (tp == ports.end()) continue;
        t.trueState = tp->second;
        auto fp = ports.find(t.falsePortName);
        if (fp == ports.end()) continue;
        t.falseState = fp->second;
    }
}

State* AIGraph::Find(const std::string& name) const {
    for (auto& n : nodes)
        if (n->name == name) return n.get();
    return nullptr;
}

State& AIGraph::AddState(const std::string& name) {
    nodes.push_back(std::make_unique<State>());
    nodes.back()->name = name;
    return *nodes.back();
}

void AIGraph::Connect(State& from, const std::string& port, State* to) {
    from.ports[port] = to;
    from.SetupStates();
}

namespace {

using Json = nlohmann::json;

// A missing or non-numeric entry falls back instead of throwing; whole numbers are accepted, so 5
// reads as 5.0.
template <class T>
float Num(const Json& j, const char* key, T fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->template get<float>() : static_cast<float>(fallback);
}

std::shared_ptr<Action> ReadAction(const Json& j) {
    const std::string type = j.value("type", "");
    if (type == "AttackAction") {
        auto a = std::make_shared<AttackAction>();
        a->indexWeapon = static_cast<int>(Num(j, "indexWeapon", 0));
        a->stopMove = j.value("stopMove", true);
        a->rotateToTarget = j.value("rotateToTarget", true);
        return a;
    }
    if (type == "ChaseAction") return std::make_shared<ChaseAction>();
    if (type == "PatrolAction") return std::make_shared<PatrolAction>();
    if (type == "RotateToChaserAction") {
        auto a = std::make_shared<RotateToChaserAction>();
        a->turnSpeed = Num(j, "turnSpeed", 120);
        return a;
    }
    if (type == "WalkToPoint") {
        auto a = std::make_shared<WalkToPoint>();
        a->indexLevelPoint = static_cast<int>(Num(j, "indexLevelPoint", 0));
        return a;
    }
    engine::Log::Error("Boss graph: unknown action '" + type + "' dropped");
    return nullptr;
}

std::shared_ptr<Decision> ReadDecision(const Json& j, const std::shared_ptr<SelectPlayerTransformDecision>& player) {
    const std::string type = j.value("type", "");
    if (type == "ActiveStateDecision") return std::make_shared<ActiveStateDecision>();
    if (type == "FullHealthDecision") return std::make_shared<FullHealthDecision>();
    if (type == "HealthLowerThanDecision") {
        auto d = std::make_shared<HealthLowerThanDecision>();
        d->value = Num(j, "value", 0.5);
        return d;
    }
    if (type == "LookDecision") return std::make_shared<LookDecision>();
    if (type == "OnHitDecision") return std::make_shared<OnHitDecision>();
    if (type == "RangeDecision") {
        auto d = std::make_shared<RangeDecision>();
        d->range = Num(j, "range", 5);
        return d;
    }
    if (type == "ScanDecision") return std::make_shared<ScanDecision>();
    // Bosses given the same `player` share this one object, so a transform set on it reaches them
    // all; without it each entry gets its own empty decision.
    if (type == "SelectPlayerTransformDecision")
        return player ? player : std::make_shared<SelectPlayerTransformDecision>();
    if (type == "TimeOverStateDesition") {
        auto d = std::make_shared<TimeOverStateDesition>();
        d->time = Num(j, "time", 1);
        return d;
    }
    engine::Log::Error("Boss graph: unknown decision '" + type + "' dropped");
    return nullptr;
}

}  // namespace

std::shared_ptr<AIGraph> AIGraph::FromJson(const std::string& text, std::shared_ptr<SelectPlayerTransformDecision> player) {
    auto graph = std::make_shared<AIGraph>();
    std::string why;
    Json doc = engine::bounded_json::Parse(text, &why);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("states") || !doc["states"].is_array()) {
        engine::Log::Error("Boss graph: not a graph document (" + why + "); the boss has no AI");
        return graph;
    }
    // The states are created first, so a transition can name a state that comes later in the
    // document.
    for (const auto& s : doc["states"])
        if (s.is_object()) graph->AddState(s.value("name", ""));
    size_t i = 0;
    for (const auto& s : doc["states"]) {
        if (!s.is_object()) continue;
        // Only object entries made a state, so i moves only for those: with a stray number between
        // two states, the second state still gets index 1.
        State& state = *graph->nodes[i++];
        if (s.contains("actions") && s["actions"].is_array())
            for (const auto& a : s["actions"])
                if (auto action = a.is_object() ? ReadAction(a) : nullptr) state.actions.push_back(action);
        if (!s.contains("transitions") || !s["transitions"].is_array()) continue;
        int k = 0;
        for (const auto& t : s["transitions"]) {
            if (!t.is_object() || !t.contains("decision") || !t["decision"].is_object()) continue;
            auto decision = ReadDecision(t["decision"], player);
            if (!decision) continue;
            State::Transition tr;
            tr.decision = decision;
            tr.truePortName = "true " + std::to_string(k);
            tr.falsePortName = "false " + std::to_string(k);
            ++k;
            state.transitions.push_back(tr);
            for (auto [key, port] : {std::pair{"true", tr.truePortName}, std::pair{"false", tr.falsePortName}}) {
                const std::string target = t.value(key, "");
                State* to = target.empty() ? nullptr : graph->Find(target);
                // An absent target is legal and means the branch leads nowhere, so the next
                // transition is asked; only a name that matches nothing is logged.
                if (!target.empty() && !to) engine::Log::Error("Boss graph: no state '" + target + "'");
                state.ports[port] = to;
            }
        }
        state.SetupStates();
    }
    graph->m_StartState = graph->Find(doc.value("start", ""));
    if (!graph->m_StartState && !graph->nodes.empty()) {
        engine::Log::Error("Boss graph: no start state; the first one is used");
        graph->m_StartState = graph->nodes.front().get();
    }
    return graph;
}

void StateController::SetupAI(bool aiActivationFromManager, const std::vector<MissionPoint>& wayPointsFromManager) {
    m_WayPoints = wayPointsFromManager;
    aiActive = aiActivationFromManager;
    // Without a graph currentState is left as it was; with an empty one it becomes null, and
    // Update then does nothing.
    if (aiActive && m_AiGragh) {
        currentState = m_AiGragh->m_StartState;
        stateTimeElapsed = 0;
    }
    if (m_Movment) m_Movment->SetActiveAgent(aiActive);
}

// Null means the branch leads nowhere. Moving to the state the boss is already in counts as a
// transition and restarts its timer.
bool StateController::TransitionToState(State* next) {
    if (!next) return false;
    currentState = next;
    OnExitState();
    return true;
}

// Needs a current state, which Update checks. The action list may change while actions run: ones
// added at the end wait for the next frame, and a shortened list is not read past its end.
void StateController::UpdateState() {
    State* state = currentState;
    const size_t count = state->actions.size();
    for (size_t i = 0; i < count && i < state->actions.size(); ++i) state->actions[i]->Act(*this);
    for (const auto& t : state->transitions) {
        // The false branch counts as well: a decision that answers no can also move the boss, and
        // later transitions are then not asked this frame.
        State* candidate = t.decision && t.decision->Decide(*this) ? t.trueState : t.falseState;
        if (TransitionToState(candidate)) return;
    }
}

void StateController::Update() {
    if (!aiActive || !currentState) return;
    stateTimeElapsed += engine::Time::DeltaTime();
    UpdateState();
}

engine::Transform& StateController::Eyes() { return eyes ? *eyes : transform(); }

namespace {
bool Turns(StateController& c) { return c.m_Movment && c.chaseTarget; }
}  // namespace

// Called each frame of the state, not once per attack: Atack itself refuses while the animation or
// the weapon is not ready. The false passed to RotateToTarget lets the boss keep turning during
// its own attack.
void AttackAction::Act(StateController& c) const {
    if (c.m_Movment) {
        c.m_Movment->Stoping(stopMove);
        if (rotateToTarget && Turns(c))
            c.m_Movment->RotateToTarget(c.chaseTarget->Position(),
                                        c.m_EnemyStats.searchingTurnSpeed * 2 * engine::Time::DeltaTime(), false);
    }
    if (c.m_Shooting) c.m_Shooting->Atack(indexWeapon);
}

void ChaseAction::Act(StateController& c) const {
    if (!c.m_Movment || !c.chaseTarget) return;
    c.m_Movment->SetDestination(c.chaseTarget->Position());
    // Stoping(false) is only a request: a busy or dead boss remains stopped.
    c.m_Movment->Stoping(false);
}

void PatrolAction::Act(StateController& c) const {
    if (!c.m_Movment || c.m_WayPoints.empty()) return;
    // The index may come from WalkToPoint or from an earlier, longer list, so it is wrapped before
    // use: 5 with 3 points becomes 2.
    c.nextWayPoint %= static_cast<int>(c.m_WayPoints.size());
    c.m_Movment->SetDestination(c.m_WayPoints[c.nextWayPoint].position);
    c.m_Movment->Stoping(false);
    // A path still being worked out does not count as arrival. After the last point the route
    // starts again at 0.
    if (c.m_Movment->remainingDistance() < c.m_Movment->stoppingDistance() && !c.m_Movment->pathPending())
        c.nextWayPoint = (c.nextWayPoint + 1) % static_cast<int>(c.m_WayPoints.size());
}

void RotateToChaserAction::Act(StateController& c) const {
    if (!c.m_Movment) return;
    c.m_Movment->Stoping(true);
    if (c.chaseTarget) c.m_Movment->RotateToTarget(c.chaseTarget->Position(), turnSpeed * engine::Time::DeltaTime(), true);
}

void WalkToPoint::Act(StateController& c) const {
    if (!c.m_Movment || indexLevelPoint < 0 || indexLevelPoint >= static_cast<int>(c.m_WayPoints.size())) return;
    c.nextWayPoint = indexLevelPoint;
    c.m_Movment->SetDestination(c.m_WayPoints[indexLevelPoint].position);
    c.m_Movment->Stoping(false);
}

bool ActiveStateDecision::Decide(StateController& c) const {
    return c.chaseTarget && c.chaseTarget->gameObject().ActiveInHierarchy();
}

bool FullHealthDecision::Decide(StateController& c) const {
    if (!c.m_HitEntity) return false;
    const float f = c.m_HitEntity->GetHpStatus();
    // The tolerance absorbs rounding, about one millionth near full health: a status of 0.5 is 0.5
    // away from full and gives true, exactly 1 is 0 away and gives false.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(f), 1.0f), 8 * std::numeric_limits<float>::min());
    return std::fabs(1 - f) >= tolerance;
}

bool HealthLowerThanDecision::Decide(StateController& c) const {
    return c.m_HitEntity && c.m_HitEntity->GetHpStatus() < value;
}

// The ray must meet the player first within lookRange; anything in the mask standing between hides
// him. A failed look leaves the previous chaseTarget in place.
bool LookDecision::Decide(StateController& c) const {
    engine::Transform& eyes = c.Eyes();
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(eyes.Position(), eyes.Forward(), hit, c.m_EnemyStats.lookRange, LookMask)) return false;
    engine::Transform* t = hit.transform();
    if (!t || !t->gameObject().CompareTag("Player")) return false;
    c.chaseTarget = t;
    return true;
}

bool OnHitDecision::Decide(StateController& c) const {
    return c.m_HitEntity && engine::Time::GameTime() - c.m_HitEntity->m_LastHitTime < kRecentHit;
}

bool RangeDecision::Decide(StateController& c) const {
    return c.chaseTarget && engine::Vector3::Distance(c.transform().Position(), c.chaseTarget->Position()) < range;
}

// Stops the boss and turns it towards where the last attacker stood, and answers true once the
// state has lasted searchDuration, 4 seconds by default. Being asked each frame is what keeps it
// turning.
bool ScanDecision::Decide(StateController& c) const {
    if (c.m_Movment) {
        c.m_Movment->Stoping(true);
        if (c.m_HitEntity)
            c.m_Movment->RotateToTarget(c.m_HitEntity->m_ChaserPosition,
                                        c.m_EnemyStats.searchingTurnSpeed * engine::Time::DeltaTime(), true);
    }
    return c.CheckIfCountDownElapsed(c.m_EnemyStats.searchDuration);
}

// True as soon as a player is known, without any distance or sight test.
bool SelectPlayerTransformDecision::Decide(StateController& c) const {
    if (!m_PlayerTransform) return false;
    c.chaseTarget = m_PlayerTransform;
    return true;
}

bool TimeOverStateDesition::Decide(StateController& c) const { return c.stateTimeElapsed > time; }

void PlayerTransformTracker::OnEnable() {
    if (m_PlayerTransformDecision && m_PlayerTransformDecision->PlayerTransfromIsNull())
        m_PlayerTransformDecision->SetPlayerTransform(&transform());
}
