/*
 * Drives coroutines and delayed calls on a Behaviour through simulated frames, checking when each
 * one resumes and what ends it. Runner's routines wait in different ways and leave their marks in
 * log or ticks. A test starts some of them, advances the world with Frames or Seconds, then reads
 * those marks and the count of running routines. Time only moves through these two calls, so the
 * results do not depend on the real clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "tests/support/WorldFixture.h"

using namespace engine;

namespace {

class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    int ticks = 0;

    Routine EveryFrame() {
        while (true) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    Routine Scaled(float s) {
        co_await WaitForSeconds{s};
        log.push_back("scaled");
    }
    Routine Real(float s) {
        co_await WaitForSecondsRealtime{s};
        log.push_back("real");
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate{};
        log.push_back("fixed");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        log.push_back("end");
    }
    Routine Inner() {
        log.push_back("inner.begin");
        co_await NextFrame{};
        log.push_back("inner.end");
    }
    Routine Outer() {
        log.push_back("outer.begin");
        co_await Inner();
        log.push_back("outer.end");
    }
    // The flag is read through the pointer at each check, so the caller's bool must outlive the
    // routine.
    Routine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("until");
    }
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }
    static inline int laterCalls = 0;  // outlives the runners
    void Later() {
        ++laterCalls;
        log.push_back("invoked");
    }
    // Invoke finds methods by name through this table. "Later" is its one entry, which is why
    // "NoSuchMethod" is refused.
    const MessageTable* Messages() const override {
        static const auto table = MessageTable::Of<Runner>({{"Later", &Runner::Later}});
        return &table;
    }
};

class RoutineTest : public testing_support::WorldTest {
protected:
    Runner* MakeRunner() { return GameObject::Create("runner")->AddComponent<Runner>(); }
};

TEST_F(RoutineTest, RunsAtOnceUpToFirstWaitThenOncePerFrame) {
    auto* r = MakeRunner();
    r->StartCoroutine(r->EveryFrame());
    // The first tick happens inside StartCoroutine, before any frame has run; three frames then
    // make it 1 + 3 = 4.
    EXPECT_EQ(r->ticks, 1);
    Frames(3);
    EXPECT_EQ(r->ticks, 4);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    auto* r = MakeRunner();
    r->StartCoroutine(r->Outer());
    // Starting the outer routine also starts the inner one at once, up to the inner's first wait.
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer.begin", "inner.begin"}));
    Frames(1);
    // One frame is enough for both endings: the outer goes on in the same frame in which the inner
    // finishes, without waiting for another.
    EXPECT_EQ(r->log, (std::vector<std::string>{"outer.begin", "inner.begin", "inner.end", "outer.end"}));
    EXPECT_EQ(r->RunningRoutineCount(), 0);
}

TEST_F(RoutineTest, StopsOnDeactivateDisableAndDestroy) {
    struct Case {
        const char* name;
        void (*stop)(Runner*);
    };
    const Case cases[] = {
        {"deactivate", [](Runner* r) { r->gameObject().SetActive(false); }},
        {"disable", [](Runner* r) { r->SetEnabled(false); }},
        {"destroy", [](Runner* r) { DestroyImmediate(&r->gameObject()); }},
        {"stop all", [](Runner* r) { r->StopAllCoroutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* r = MakeRunner();
        // The "destroy" case leaves r dangling, so after the stop the runner may only be reached
        // through this handle, which then tests false.
        Ref<Runner> ref(r);
        r->StartCoroutine(r->EveryFrame());
        Frames(1);
        int before = r->ticks;
        c.stop(r);
        Frames(3);
        // For the destroyed runner there is nothing left to read; that case checks only that three
        // more frames run without it.
        if (ref) {
            EXPECT_EQ(ref->ticks, before);
            EXPECT_EQ(ref->RunningRoutineCount(), 0);
        }
    }
}

TEST_F(RoutineTest, StopByHandleLeavesOthersRunning) {
    auto* r = MakeRunner();
    auto h = r->StartCoroutine(r->EveryFrame());
    r->StartCoroutine(r->Scaled(10));
    r->StopCoroutine(h);
    // The one left is Scaled, whose 10 seconds cannot have passed because no frame has run.
    EXPECT_EQ(r->RunningRoutineCount(), 1);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealOrNextFrame) {
    auto* r = MakeRunner();
    r->StartCoroutine(r->Scaled(0.5f));
    r->StartCoroutine(r->Real(0.5f));
    r->StartCoroutine(r->EveryFrame());
    Time::SetTimeScale(0);
    // One second in steps of 0.1 is well past the 0.5 of both waits, but at scale 0 only the
    // real-time one sees it pass.
    Seconds(1.0f, 0.1f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real"}));
    EXPECT_GE(r->ticks, 10);
    // Physics follows scaled time too, so a frozen clock makes no steps.
    EXPECT_EQ(world().Stats().physicsSteps, 0);
    Time::SetTimeScale(1);
    // The scaled wait still needs its full 0.5 s, since none of the frozen second counted; 0.6
    // leaves a step to spare for rounding.
    Seconds(0.6f, 0.1f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real", "scaled"}));
}

TEST_F(RoutineTest, WaitKindsResumeAtTheirPointOfTheFrame) {
    auto* r = MakeRunner();
    r->StartCoroutine(r->Fixed());
    r->StartCoroutine(r->EndOfFrame());
    Frames(1, 0.01f);  // no physics step in this frame
    EXPECT_EQ(r->log, (std::vector<std::string>{"end"}));
    Frames(1, 0.01f);  // the accumulated 0.02 s makes one step
    // The end-of-frame wait had already resumed in the first frame, although it was started after
    // the fixed one.
    EXPECT_EQ(r->log, (std::vector<std::string>{"end", "fixed"}));
}

TEST_F(RoutineTest, WaitUntilChecksEachFrame) {
    auto* r = MakeRunner();
    bool flag = false;
    r->StartCoroutine(r->Until(&flag));
    Frames(3);
    EXPECT_TRUE(r->log.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"until"}));
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    auto* r = MakeRunner();
    r->StartCoroutine(r->Throws());
    r->StartCoroutine(r->EveryFrame());
    // Throws passes its wait and fails in the first frame; the second shows that the world and the
    // other routine carry on.
    Frames(2);
    EXPECT_TRUE(Log::Contains(LogLevel::Exception, "routine failed"));
    EXPECT_EQ(r->RunningRoutineCount(), 1);
}

TEST_F(RoutineTest, InactiveOwnerCannotStartRoutine) {
    auto* r = MakeRunner();
    r->gameObject().SetActive(false);
    auto h = r->StartCoroutine(r->EveryFrame());
    EXPECT_FALSE(h);
    // The body did not run even up to its first wait, unlike a start on an active object.
    EXPECT_EQ(r->ticks, 0);
}

TEST_F(RoutineTest, DelayedCallsSurviveStopAllAndUnknownNamesAreRefused) {
    auto* r = MakeRunner();
    r->Invoke("Later", 0.25f);
    r->Invoke("NoSuchMethod", 0.1f);
    // The refusal comes from the Invoke call itself, before any of the delay has passed.
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "NoSuchMethod"));
    r->StopAllCoroutines();
    EXPECT_TRUE(r->IsInvoking("Later"));
    // 0.2 s is short of the 0.25 s delay; the next step brings it to 0.3 s and the call is made.
    Seconds(0.2f, 0.1f);
    EXPECT_TRUE(r->log.empty());
    Seconds(0.1f, 0.1f);
    EXPECT_EQ(r->log, (std::vector<std::string>{"invoked"}));
    // A call that is made once is no longer pending afterwards.
    EXPECT_FALSE(r->IsInvoking());
}

TEST_F(RoutineTest, InvokeRepeatingUntilCancelled) {
    auto* r = MakeRunner();
    r->InvokeRepeating("Later", 0.1f, 0.2f);
    // The window ends between the third call and the one due at 0.7, so rounding in the steps
    // cannot change the count.
    Seconds(0.55f, 0.05f);  // calls at 0.1, 0.3, 0.5
    EXPECT_EQ(r->log.size(), 3u);
    r->CancelInvoke("Later");
    Seconds(1.0f, 0.05f);
    EXPECT_EQ(r->log.size(), 3u);
}

TEST_F(RoutineTest, DelayedCallDroppedWhenOwnerDestroyed) {
    auto* doomed = MakeRunner();
    auto* survivor = MakeRunner();
    doomed->Invoke("Later", 0.1f);
    survivor->Invoke("Later", 0.1f);
    // The counter is static and other tests raise it as well, so it must start from zero here.
    Runner::laterCalls = 0;
    DestroyImmediate(&doomed->gameObject());
    Seconds(0.5f, 0.1f);
    // A call still made for the destroyed runner would bring this to 2; its own log is gone and
    // could not show it.
    EXPECT_EQ(Runner::laterCalls, 1);  // the survivor's only
    EXPECT_EQ(survivor->log, (std::vector<std::string>{"invoked"}));
}

}  // namespace
