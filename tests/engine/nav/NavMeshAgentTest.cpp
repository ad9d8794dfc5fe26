/*
 * Drives an agent over the fixture's walled floor and checks how it plans, steers, moves and
 * reports failure. The mesh has to be built before the agent is created, because the agent looks
 * for it while being added. SetDestination plans at once, so path state is read straight after the
 * call, while Frames advances the time in which the agent moves, refreshes its desired velocity
 * and replans. In the wall tests a steering target with x above 19 means the eastern water gap was
 * chosen, and one with x below 0 the dry western gap.
 */
#include "engine/core/Log.h"
#include "tests/engine/nav/NavFixture.h"

namespace nav_test {
namespace {

using engine::NavMeshAgent;
using engine::NavMeshHit;
using engine::NavMesh;
using engine::NavMeshPathStatus;

class AgentTest : public NavTest {
protected:
    // The position is set before the component is added, so the agent binds to the mesh at `at`
    // and not at the origin. An agent placed off the mesh logs its error inside this call, with no
    // frame run.
    NavMeshAgent* Agent(const Vector3& at, const std::string& name = "Walker") {
        auto* go = engine::GameObject::Create(name);
        go->transform().SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
};

// The agent moving its own body, and the planner use where the game moves the body toward the
// steering target itself.
struct MoveCase {
    const char* name;
    bool agentMoves;
};

class AgentMoveTest : public AgentTest, public ::testing::WithParamInterface<MoveCase> {};

// Runs once per mover. The distance must fall in both cases, which shows that the agent follows
// the body's real position even when something else moves it.
TEST_P(AgentMoveTest, SteeringTargetAndRemainingDistanceShrinkAlongThePath) {
    ASSERT_TRUE(BuildScene());
    NavMeshAgent* agent = Agent({10, 0, -10});
    agent->updatePosition = GetParam().agentMoves;
    agent->stoppingDistance = 0.5f;
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
    const float start = agent->remainingDistance();
    // The wall ends at x 20, so the shortest way is two legs of about 14.14 (10 across, 10 along),
    // 28.28 in total. A path cutting through the wall would be only 20 long.
    EXPECT_GT(start, 28.0f);
    const Vector3 firstTarget = agent->steeringTarget();
    EXPECT_GT(firstTarget.x, 19.0f);  // the wall's east end first

    float last = start;
    bool targetMoved = false;
    // One pass is ten frames of 0.1 s, so the outer count is in seconds and a stuck agent ends the
    // loop after 30. The 0.05 margin lets the loop finish when the agent halts a little short of
    // its exact stopping distance.
    for (int second = 0; second < 30 && agent->remainingDistance() > agent->stoppingDistance + 0.05f; ++second) {
        for (int f = 0; f < 10; ++f) {
            if (!GetParam().agentMoves) {
                // The game's own mover: 3 m/s toward the steering target.
                auto& t = agent->transform();
                // Each frame steps at most 0.3 m, and MoveTowards doesn't overshoot, so the body
                // can't jump past a corner.
                t.SetPosition(Vector3::MoveTowards(t.Position(), agent->steeringTarget(), 3.0f * 0.1f));
            }
            Frames(1, 0.1f);
        }
        const float now = agent->remainingDistance();
        // Compared once a second rather than each frame, so small changes within a second don't
        // matter.
        EXPECT_LT(now, last) << "second " << second;
        last = now;
        // The |= keeps the flag once set. The target has to leave the first corner at some point,
        // or the agent never got round the wall's end.
        targetMoved |= Vector3::Distance(agent->steeringTarget(), firstTarget) > 1;
    }
    EXPECT_TRUE(targetMoved);
    EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance + 0.1f);
    EXPECT_LT(Vector3::Distance(agent->transform().Position(), {10, 0, 10}), 1.0f);
    // Only the self-moving agent has a speed to lose: after two more seconds it must be at rest,
    // with a desired velocity of exactly zero and not just a small one.
    if (GetParam().agentMoves) {
        Frames(20, 0.1f);
        EXPECT_LT(agent->velocity().Magnitude(), 0.05f);
        EXPECT_EQ(agent->desiredVelocity().Magnitude(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Movers, AgentMoveTest, ::testing::Values(MoveCase{"AgentMoves", true}, MoveCase{"GameMoves", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgentTest, DesiredVelocityPointsAtTheSteeringTargetAtSpeed) {
    ASSERT_TRUE(BuildScene());
    NavMeshAgent* agent = Agent({10, 0, -10});
    agent->updatePosition = false;
    agent->speed = 2;
    ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
    // One frame has to pass before desiredVelocity reflects the new destination and the changed
    // speed.
    Frames(1, 0.1f);
    const Vector3 v = agent->desiredVelocity();
    EXPECT_NEAR(v.Magnitude(), 2.0f, 0.01f);
    // Measured from nextPosition, the agent's own idea of where it is, as the body stays behind
    // while updatePosition is off.
    const Vector3 to = (agent->steeringTarget() - agent->nextPosition()).Normalized();
    EXPECT_GT(Vector3::Dot(v.Normalized(), to), 0.99f);
    // Nothing moved the body: updatePosition is off.
    EXPECT_TRUE(agent->transform().Position().Equals({10, 0, -10}));

    // Stopping zeroes the desired velocity but keeps the path, unlike ResetPath.
    agent->SetIsStopped(true);
    Frames(1, 0.1f);
    EXPECT_EQ(agent->desiredVelocity().Magnitude(), 0.0f);
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(AgentTest, AreaMaskAndSamplePathPositionSeeTheWater) {
    ASSERT_TRUE(BuildScene());
    NavMeshAgent* agent = Agent({10, 0, -10});
    ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
    NavMeshHit hit;
    // True means the walk along the path was cut short by an area outside the mask. The hit then
    // holds the place where that area begins and its mask bit.
    EXPECT_TRUE(agent->SamplePathPosition(kNoWater, 100, hit));
    EXPECT_EQ(hit.mask, 1 << engine::kNavMeshWater);
    EXPECT_GT(hit.position.x, 19.0f);
    EXPECT_NEAR(hit.position.z, -2.0f, 0.8f);  // where the strip begins
    // With every area allowed, 5 m of a path over 28 m long meets nothing, so the result is false
    // and the hit lies at the full distance.
    EXPECT_FALSE(agent->SamplePathPosition(NavMesh::AllAreas, 5, hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_TRUE(agent->SamplePathPosition(NavMesh::AllAreas, 500, hit));  // the path ends first

    // The path planned before still crosses the water. The new mask is checked through a fresh
    // request.
    agent->areaMask = kNoWater;
    ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
    EXPECT_LT(agent->steeringTarget().x, 0.0f);  // west, to the dry gap
}

TEST_F(AgentTest, AgentsReplanAroundANewObstacle) {
    ASSERT_TRUE(BuildScene());
    NavMeshAgent* agent = Agent({10, 0, -10});
    // The body stays where it is, so a change of steering target can only come from a new plan.
    agent->updatePosition = false;
    ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
    ASSERT_GT(agent->steeringTarget().x, 19.0f);
    ASSERT_NE(CarvingBlock(), nullptr);
    // A single frame must both carve the hole and make the agent replan. No new SetDestination is
    // issued.
    Frames(1);
    EXPECT_LT(agent->steeringTarget().x, 0.0f);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
}

TEST_F(AgentTest, OffMeshAgentOrDestinationLogsAndLeavesNoPath) {
    ASSERT_TRUE(BuildScene());
    NavMeshAgent* lost = Agent({100, 0, 100}, "Lost");
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "NavMeshAgent on \"Lost\" is not close enough to the navigation mesh"));
    EXPECT_FALSE(lost->isOnNavMesh());
    EXPECT_FALSE(lost->SetDestination({10, 0, 10}));
    EXPECT_FALSE(lost->hasPath());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "SetDestination failed: NavMeshAgent on \"Lost\" is not on the navigation mesh"));

    NavMeshAgent* agent = Agent({10, 0, -10});
    // A good path is planned first, so the next lines show that a failed request also drops the
    // path already held.
    ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
    EXPECT_FALSE(agent->SetDestination({200, 0, 0}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "is not on the navigation mesh"));
    Frames(5, 0.1f);
    EXPECT_EQ(agent->velocity().Magnitude(), 0.0f);
}

TEST_F(AgentTest, UnreachableDestinationGivesAPartialPath) {
    ASSERT_TRUE(BuildScene());
    NavMeshAgent* agent = Agent({0, 0, 10});
    // The point inside the closed pen is on the mesh but can't be reached. The request therefore
    // succeeds with a partial path, whereas a point off the mesh is refused.
    ASSERT_TRUE(agent->SetDestination({15, 0, 20}));
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(AgentTest, WarpAndResetPath) {
    ASSERT_TRUE(BuildScene());
    NavMeshAgent* agent = Agent({10, 0, -10});
    ASSERT_TRUE(agent->SetDestination({10, 0, 10}));
    // The target is 0.4 above the floor; Warp has to settle the body on the mesh, within 0.25 of y
    // 0, and drop the old path.
    ASSERT_TRUE(agent->Warp({-10, 0.4f, -10}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_NEAR(agent->transform().Position().x, -10, 1e-3f);
    EXPECT_NEAR(agent->transform().Position().y, 0, 0.25f);
    // A refused warp must leave the agent usable: the next request still plans.
    EXPECT_FALSE(agent->Warp({300, 0, 0}));
    ASSERT_TRUE(agent->SetDestination({-10, 0, 10}));
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    const auto p = agent->path();
    EXPECT_TRUE(p.corners().empty());
}

TEST_F(AgentTest, DisabledAgentDoesNotMoveAndRotationFollowsVelocity) {
    ASSERT_TRUE(BuildScene());
    NavMeshAgent* agent = Agent({10, 0, -10});
    ASSERT_TRUE(agent->SetDestination({10, 0, -2}));
    agent->SetEnabled(false);
    Frames(10, 0.1f);
    EXPECT_TRUE(agent->transform().Position().Equals({10, 0, -10}));
    agent->SetEnabled(true);
    // Asked again after enabling, so the test doesn't rest on whether a path survives being
    // disabled.
    ASSERT_TRUE(agent->SetDestination({10, 0, -2}));
    agent->angularSpeed = 3600;
    Frames(5, 0.1f);
    // Half a second of movement has to cover more than 0.5 m toward the goal, with the body facing
    // along +z.
    EXPECT_GT(agent->transform().Position().z, -10 + 0.5f);
    EXPECT_GT(agent->transform().Forward().z, 0.95f);
}

}  // namespace
}  // namespace nav_test
