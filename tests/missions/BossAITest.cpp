/*
 * Exercises the boss's state machine, from the graph that describes it to the decisions that steer
 * it. A state holds actions to run and transitions, each with a decision and a true and a false
 * branch that are joined to other states by port name. The controller walks the graph frame by
 * frame and keeps the current state, the time spent in it and the chase target. Decisions read the
 * boss's health, hits and target through that controller, so several tests call them directly
 * without starting a graph. The graph and its start state must be set before the AI is switched
 * on.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "missions/BossAI.h"
#include "missions/BossBody.h"
#include "tests/support/WorldFixture.h"

namespace {

// Act is const, so the counter has to be mutable.
struct CountAction : Action {
    mutable int runs = 0;
    void Act(StateController&) const override { ++runs; }
};
// Gives the same answer every time, which lets a test choose the branch taken.
struct Fixed : Decision {
    explicit Fixed(bool v) : value(v) {}
    bool value;
    bool Decide(StateController&) const override { return value; }
};

class BossAITest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        boss = engine::GameObject::Create("Boss");
        hit = boss->AddComponent<BossHitEntity>();
        controller = boss->AddComponent<StateController>();
        controller->m_HitEntity = hit;
    }
    void Start(std::shared_ptr<AIGraph> graph) {
        // The graph is handed over first so that it is there when SetupAI switches the AI on.
        controller->m_AiGragh = std::move(graph);
        controller->SetupAI(true, {});
    }
    engine::GameObject* boss = nullptr;
    BossHitEntity* hit = nullptr;
    StateController* controller = nullptr;
};

TEST_F(BossAITest, EmptyBranchFallsThroughToTheNextTransitionInTheSameFrame) {
    auto graph = std::make_shared<AIGraph>();
    State& a = graph->AddState("A");
    State& b = graph->AddState("B");
    State& c = graph->AddState("C");
    // The first decision is false and its false branch is empty, so the walk goes on to the
    // second, which is true and leads to C. Had an empty branch ended the walk, the boss would
    // still be in A after this frame.
    a.transitions.push_back({std::make_shared<Fixed>(false), nullptr, nullptr, "t0", "f0"});
    a.transitions.push_back({std::make_shared<Fixed>(true), nullptr, nullptr, "t1", "f1"});
    graph->Connect(a, "t0", &b);  // true branch only: stays on false
    graph->Connect(a, "t1", &c);
    graph->m_StartState = &a;
    Start(graph);
    Frames(1);
    EXPECT_EQ(controller->currentState, &c);
    EXPECT_EQ(controller->stateTimeElapsed, 0);
}

TEST_F(BossAITest, PortsResolveToStatesAndAMissingPortLeavesTheTransitionAlone) {
    AIGraph graph;
    State& a = graph.AddState("A");
    State& b = graph.AddState("B");
    a.transitions.push_back({nullptr, &b, nullptr, "missing", "also missing"});
    a.transitions.push_back({nullptr, nullptr, nullptr, "yes", "no"});
    // Connect finds the branch by its port name, so the first transition, whose ports have other
    // names, keeps the state set by hand.
    graph.Connect(a, "yes", &b);
    EXPECT_EQ(a.transitions[0].trueState, &b);  // untouched
    EXPECT_EQ(a.transitions[1].trueState, &b);
    EXPECT_EQ(a.transitions[1].falseState, nullptr);  // "no" is missing
    graph.Connect(a, "no", &a);
    EXPECT_EQ(a.transitions[1].falseState, &a);
    // Connecting a port to null clears the branch.
    graph.Connect(a, "yes", nullptr);
    EXPECT_EQ(a.transitions[1].trueState, nullptr);
    EXPECT_EQ(a.GetValue("yes"), nullptr);
}

TEST_F(BossAITest, AStateWithoutTransitionsRunsItsActionsEveryFrameForEver) {
    auto graph = std::make_shared<AIGraph>();
    State& a = graph->AddState("A");
    auto count = std::make_shared<CountAction>();
    // The same action listed twice runs twice a frame: 30 frames give 60 runs. Those frames last
    // 1/60 s each, hence the 0.5 s in the state.
    a.actions = {count, count};
    graph->m_StartState = &a;
    Frames(3);
    EXPECT_EQ(count->runs, 0) << "off until the AI is set up";
    Start(graph);
    Frames(30);
    EXPECT_EQ(count->runs, 60);
    EXPECT_EQ(controller->currentState, &a);
    EXPECT_NEAR(controller->stateTimeElapsed, 0.5f, 1e-3f);
}

TEST_F(BossAITest, TimeOverFiresOnTheFirstFrameAfterItsTimeAndTheNewStateStartsAtZero) {
    // The transition names no false target, so the boss stays in Wait for as long as the decision
    // is false.
    auto graph = AIGraph::FromJson(R"({"start": "Wait", "states": [
        {"name": "Wait", "transitions": [{"decision": {"type": "TimeOverStateDesition", "time": 2}, "true": "Next"}]},
        {"name": "Next"}]})");
    Start(graph);
    // Quarter seconds add up without rounding error, so the test lands exactly on the limit; the
    // ninth frame brings the total to 2.25 s.
    Frames(8, 0.25f);  // exactly 2 s: not over yet
    EXPECT_EQ(controller->currentState->name, "Wait");
    Frames(1, 0.25f);
    EXPECT_EQ(controller->currentState->name, "Next");
    EXPECT_EQ(controller->stateTimeElapsed, 0);
}

TEST_F(BossAITest, HealthDecisionsReadTheHealthFraction) {
    hit->Setup(HitEntityConfig{1000, 0, {}});
    // By default this compares with one half, strictly: 500 of 1000 is not lower, 499 is.
    HealthLowerThanDecision half;
    // Despite its name it is true when health is below full: 1000 of 1000 gives false, 999.9 gives
    // true.
    FullHealthDecision hurt;
    struct Case { float health; bool lower, hurt; };
    for (Case c : {Case{1000, false, false}, Case{999.9f, false, true}, Case{500, false, true}, Case{499, true, true}}) {
        hit->Health.Current = c.health;
        EXPECT_EQ(half.Decide(*controller), c.lower) << c.health;
        EXPECT_EQ(hurt.Decide(*controller), c.hurt) << c.health;
    }
}

TEST_F(BossAITest, PlayerDecisionRangeAndHitRecency) {
    auto player = engine::GameObject::Create("Player");
    player->transform().SetPosition({0, 0, 10});
    auto select = std::make_shared<SelectPlayerTransformDecision>();
    auto tracker = player->AddComponent<PlayerTransformTracker>();
    EXPECT_FALSE(select->Decide(*controller));
    tracker->m_PlayerTransformDecision = select;
    // The tracker was enabled before it had a decision to report to, so it is switched off and on
    // to make it announce the player.
    tracker->SetEnabled(false);
    tracker->SetEnabled(true);
    ASSERT_TRUE(select->Decide(*controller));
    // A successful choice also stores the player as the chase target, which the range and active
    // checks below depend on.
    EXPECT_EQ(controller->chaseTarget.Get(), &player->transform());
    RangeDecision range;
    // The boss stands at the origin and the player 10 away, so a range of 10 just misses: the
    // distance must be less than the range.
    range.range = 10;
    EXPECT_FALSE(range.Decide(*controller));
    range.range = 10.5f;
    EXPECT_TRUE(range.Decide(*controller));
    EXPECT_TRUE(ActiveStateDecision().Decide(*controller));
    // The target is still set, but an inactive object no longer counts as active.
    player->SetActive(false);
    EXPECT_FALSE(ActiveStateDecision().Decide(*controller));

    hit->Setup(HitEntityConfig{1000, 0, {}});
    auto attacker = engine::GameObject::Create("Attacker")->AddComponent<HitEntity>();
    attacker->transform().SetPosition({3, 0, 4});
    OnHitDecision onHit;
    hit->OnHit(DamageType::Instant, nullptr, 10, {}, {}, 0);
    EXPECT_FALSE(onHit.Decide(*controller)) << "a hit without an attacker is no hit to react to";
    hit->OnHit(DamageType::Instant, attacker, 10, {}, {}, 0);
    EXPECT_TRUE(onHit.Decide(*controller));
    // The hit also records where the attacker stood.
    EXPECT_EQ(hit->m_ChaserPosition, (engine::Vector3{3, 0, 4}));
    // A hit counts only while it is recent; 20 frames, a third of a second, are enough for it to
    // lapse.
    Frames(20);
    EXPECT_FALSE(onHit.Decide(*controller));
}

TEST_F(BossAITest, GraphDocumentsDropWhatTheyCannotRead) {
    struct Case { const char* doc; size_t states; size_t transitions; };
    // The first two documents give an empty graph, not a null one. In the third, the unknown
    // action is dropped and the known one kept, which leaves one action. The unknown decision
    // takes its whole transition with it, while an unknown target state only leaves that branch
    // empty, so one transition remains with just its false branch set.
    for (Case c : {Case{"not json", 0, 0}, Case{R"({"states": 3})", 0, 0},
                   Case{R"({"states": [{"name": "A", "actions": [{"type": "Dance"}, {"type": "ChaseAction"}],
                          "transitions": [{"decision": {"type": "Guess"}, "true": "A"},
                                          {"decision": {"type": "ScanDecision"}, "true": "Nowhere", "false": "A"}]}]})",
                          1, 1}}) {
        auto graph = AIGraph::FromJson(c.doc);
        ASSERT_EQ(graph->nodes.size(), c.states) << c.doc;
        if (!c.states) continue;
        State& a = *graph->nodes[0];
        EXPECT_EQ(graph->m_StartState, &a) << "no start named: the first state";
        EXPECT_EQ(a.actions.size(), 1u);
        ASSERT_EQ(a.transitions.size(), c.transitions);
        EXPECT_EQ(a.transitions[0].trueState, nullptr);
        EXPECT_EQ(a.transitions[0].falseState, &a);
    }
}

}  // namespace
