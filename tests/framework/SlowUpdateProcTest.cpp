/*
 * Checks when SlowUpdateProc runs its callback and what DeltaTime() reports there. A TickerOwner
 * advances the ticker once per physics step and notes the number of the step at each call; the
 * fixture makes a frame exactly one step long, so Advance(n) means n advances. The first suite
 * goes through a table of steps and periods, the second runs its tests at 0.25 s steps only, where
 * the times are exact in binary.
 */
#include "framework/SlowUpdateProc.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "tests/support/WorldFixture.h"

namespace {

// Pumps one ticker from its physics step, as the owners do, and records each call.
class TickerOwner : public engine::Behaviour {
public:
    struct Call {
        int advance;
        float deltaTime;
    };
    float period = 1;
    float periodAfterFirstCall = -1;  // the callback changes UpdateTime when >= 0
    // The ticker takes its period here, so `period` has to be set before Awake runs. The callback
    // uses `this` and reads DeltaTime() while the call is in progress.
    void Awake() override {
        proc = SlowUpdateProc(
            [this] {
                calls.push_back({advances, proc.DeltaTime()});
                if (periodAfterFirstCall >= 0) proc.SetUpdateTime(periodAfterFirstCall);
            },
            period);
    }
    // Counts before advancing, so a call made during the first step is recorded as advance 1.
    void FixedUpdate() override {
        ++advances;
        proc.ProceedOnFixedUpdate();
    }
    std::vector<int> Advances() const {
        std::vector<int> out;
        for (const Call& c : calls) out.push_back(c.advance);
        return out;
    }
    SlowUpdateProc proc;
    int advances = 0;
    std::vector<Call> calls;
};

struct TickCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its suite.
    const char* name;
    float step;
    float period;
    std::vector<int> callAdvances;  // 1-based advances at which the callback runs
};

class SlowUpdateProcTest : public testing_support::WorldTest, public ::testing::WithParamInterface<TickCase> {
protected:
    // The world takes its physics step from the table row. The limit of 1 s lies well above the
    // longest step used, 0.25 s, so a frame is not cut short.
    engine::WorldSettings Settings() const override {
        engine::WorldSettings s;
        s.fixedDeltaTime = GetParam().step;
        s.maximumDeltaTime = 1.0f;
        return s;
    }
    // One physics step per frame.
    TickerOwner* Owner(float period, float periodAfterFirstCall = -1) {
        auto* go = engine::GameObject::Create("owner");
        // Activation is held so that Awake does not run inside AddComponent, before the two
        // periods are set.
        world().HoldActivation();
        auto* owner = go->AddComponent<TickerOwner>();
        owner->period = period;
        owner->periodAfterFirstCall = periodAfterFirstCall;
        world().ReleaseActivation();
        return owner;
    }
    void Advance(int n) { Frames(n, GetParam().step); }
};

// Calls come at the first step that reaches the due time, and due times stay multiples of the
// period. With 0.3 s at 0.25 s steps, the call due at 0.3 s runs at 0.5 s, advance 3, and the one
// due at 0.6 s runs at 0.75 s, advance 4. The first call reports a full period.
TEST_P(SlowUpdateProcTest, CallsAtTheFirstAdvanceThenEveryPeriodCarryingTheOvershoot) {
    const TickCase& c = GetParam();
    TickerOwner* owner = Owner(c.period);
    Advance(c.callAdvances.back());
    EXPECT_EQ(owner->advances, c.callAdvances.back());
    EXPECT_EQ(owner->Advances(), c.callAdvances);
    ASSERT_FALSE(owner->calls.empty());
    EXPECT_FLOAT_EQ(owner->calls[0].deltaTime, c.period);
}

INSTANTIATE_TEST_SUITE_P(
    Periods, SlowUpdateProcTest,
    ::testing::Values(TickCase{"Two_s_at_quarter_steps", 0.25f, 2.0f, {1, 9, 17, 25}},
                      // 0.3 s at 0.25 s steps: late calls are followed by early ones, one period on average
                      TickCase{"Overshoot_carried", 0.25f, 0.3f, {1, 3, 4, 5, 6, 7, 9}},
                      TickCase{"Period_below_the_step_runs_once_per_advance", 0.25f, 0.1f, {1, 2, 3, 4}},
                      // The real physics step is not exact in binary: no call may slip a step late.
                      TickCase{"Refill_period_at_the_physics_step", 0.02f, 0.6f, {1, 31, 61, 91, 121}},
                      TickCase{"One_s_at_the_physics_step", 0.02f, 1.0f, {1, 51, 101, 151}},
                      TickCase{"Debug_report_period", 0.02f, 10.0f, {1, 501, 1001}}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

// A suite of its own, so that its tests run once at 0.25 s and not for each row of the table
// above.
class SlowUpdateProcQuarterStepTest : public SlowUpdateProcTest {};

// The third call comes at 0.75 s and the one before it was due at 0.3 s, so it reports 0.45 s,
// although only 0.25 s passed between the two calls.
TEST_P(SlowUpdateProcQuarterStepTest, DeltaTimeIsTheTimeSinceThePreviousCallWasDue) {
    TickerOwner* owner = Owner(0.3f);
    Advance(7);
    // Calls at 0, 0.5, 0.75, 1.0, 1.25, 1.5 s; due at 0, 0.3, 0.6, 0.9, 1.2, 1.5 s.
    std::vector<float> expected{0.3f, 0.5f, 0.45f, 0.4f, 0.35f, 0.3f};
    ASSERT_EQ(owner->calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(owner->calls[i].deltaTime, expected[i], 1e-5) << i;
}

// With 0.5 s the next call comes two steps later. Had the old 2 s still applied to the first wait,
// the second call would come at advance 9, past the end of the test.
TEST_P(SlowUpdateProcQuarterStepTest, ANewPeriodSetInTheCallbackSetsTheNextWait) {
    TickerOwner* owner = Owner(2.0f, 0.5f);
    Advance(8);
    EXPECT_EQ(owner->Advances(), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_FLOAT_EQ(owner->proc.UpdateTime(), 0.5f);
}

TEST_P(SlowUpdateProcQuarterStepTest, StopsWithItsOwnerAndWhilePaused) {
    TickerOwner* owner = Owner(0.25f);
    Advance(2);
    ASSERT_EQ(owner->calls.size(), 2u);
    engine::Time::SetTimeScale(0);
    Advance(4);
    EXPECT_EQ(owner->calls.size(), 2u);
    // Time runs again before the owner is switched off, so the second half tests the switch alone.
    engine::Time::SetTimeScale(1);
    owner->SetEnabled(false);
    Advance(4);
    EXPECT_EQ(owner->calls.size(), 2u);
}

// Only the step of this row is read. The empty list is no problem because the test that takes its
// last element belongs to the other suite.
INSTANTIATE_TEST_SUITE_P(QuarterStep, SlowUpdateProcQuarterStepTest,
                         ::testing::Values(TickCase{"quarter", 0.25f, 0, {}}),
                         [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

}  // namespace
