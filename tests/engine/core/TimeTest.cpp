/*
 * Feeds frames of chosen length to the world and checks the fixed steps and clock readings that
 * result. StepCounter counts its FixedUpdate calls and keeps the delta it read inside the last
 * one, so a test can compare the step's view of time with the frame's.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class StepCounter : public Behaviour {
public:
    int steps = 0;
    float deltaInStep = 0;
    void FixedUpdate() override {
        ++steps;
        deltaInStep = Time::DeltaTime();
    }
};

class TimeTest : public testing_support::WorldTest {};

TEST_F(TimeTest, PhysicsStepsFollowAccumulatedScaledTime) {
    struct Case {
        float frame, scale;
        int frames, expectedSteps;
    };
    // Expected steps are frames * frame * scale / 0.02: ten frames of 0.01 make 0.1 s, so 5 steps,
    // and scale 0 makes none.
    const Case cases[] = {
        {0.02f, 1.0f, 10, 10}, {0.01f, 1.0f, 10, 5}, {0.05f, 1.0f, 4, 10}, {0.02f, 0.5f, 10, 5}, {0.02f, 0.0f, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " x" << c.scale);
        // Reset first, since a plain assignment would build the new driver while the old one still
        // exists.
        driver_.reset();
        driver_ = std::make_unique<Driver>();
        auto* s = GameObject::Create("s")->AddComponent<StepCounter>();
        Time::SetTimeScale(c.scale);
        Frames(c.frames, c.frame);
        EXPECT_EQ(s->steps, c.expectedSteps);
    }
}

TEST_F(TimeTest, DeltaInsidePhysicsStepReadsTheFixedStep) {
    auto* s = GameObject::Create("s")->AddComponent<StepCounter>();
    Frames(1, 0.05f);
    EXPECT_FLOAT_EQ(s->deltaInStep, 0.02f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
}

TEST_F(TimeTest, CatchUpIsCappedByTheMaximumDelta) {
    auto* s = GameObject::Create("s")->AddComponent<StepCounter>();
    Frames(1, 5.0f);  // a long stall
    EXPECT_EQ(s->steps, 16);  // only 1/3 s of the stall is simulated
    EXPECT_NEAR(Time::DeltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 5.0f);
    // The capped 1/3 s held 16 steps and left about 0.013; adding 0.02 gives 0.033, enough for one
    // more step.
    Frames(1, 0.02f);
    EXPECT_EQ(s->steps, 17);  // the rest of the stall is dropped, not carried
}

TEST_F(TimeTest, ClocksAdvanceAsTheirKindSays) {
    Time::SetTimeScale(0.5f);
    Frames(10, 0.1f);
    EXPECT_NEAR(Time::GameTime(), 0.5f, 1e-5);
    EXPECT_NEAR(Time::UnscaledTime(), 1.0f, 1e-5);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0f, 1e-5);
    EXPECT_EQ(Time::FrameCount(), 10);
}

}  // namespace
