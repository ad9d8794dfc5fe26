// The benchmark with chosen device facts: memory check, score boundaries, early stop, the
// result panel's buttons, and the FPS and CPU scores.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "common/Services.h"
#include "framework/PerformanceDetecting.h"
#include "framework/QualityManager.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::GameObject;

// A test whose score the fixture decides, ended by hand.
class FixedScore : public PerformanceTest {
public:
    int inits = 0;
    void Init() override {
        ++inits;
        IsEnd = false;
    }
    void EndTesting() override { CallEndTestingEvent(Result, this); }
};

class BenchmarkTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
        // Kept so TearDown can put it back: the device installed below holds a lambda that uses
        // this fixture and must not outlive it.
        saved = PerformanceDevice::Current();
        PerformanceDevice device = PerformanceDevice::Machine();
        device.memoryMB = [this] { return memory; };
        device.readAvailableInput = [] { return std::string(">header\nacgt\n"); };
        PerformanceDevice::Set(device);
        testing_support::JoinFake<testing_support::BenchmarkFake>(Services::Current().benchmark).result = [this](const std::string& name, int value) {
            sent = name;
            sentValue = value;
        };
    }
    void TearDown() override {
        PerformanceDevice::Set(saved);
        WorldTest::TearDown();
        testing_support::ResetProcessState();
    }
    FixedScore* Score(float score) {
        auto* t = GameObject::Create("Score")->AddComponent<FixedScore>();
        t->Result = score;
        return t;
    }
    // Each inner vector becomes one group, in order. The fields are filled after AddComponent but
    // before the first frame; tests that need the benchmark started run Frames(1), the others call
    // Conclude directly.
    PerformanceDetecting* Bench(std::vector<std::vector<FixedScore*>> groups) {
        root = GameObject::Create("Bench");
        panel = GameObject::Create("Panel");
        panel->SetActive(false);
        auto* b = root->AddComponent<PerformanceDetecting>();
        b->ResultPanel = engine::Ref<GameObject>(panel);
        b->MainMenuLoader = "NoMenuHere";
        for (auto& g : groups) {
            TestGroup group;
            for (FixedScore* t : g) group.PerformanceTests.emplace_back(t);
            b->TestGroups.push_back(group);
        }
        return b;
    }

    PerformanceDevice saved;
    int memory = 4096;
    std::string sent;
    int sentValue = -1;
    GameObject* root = nullptr;
    GameObject* panel = nullptr;
};

// A score equal to a boundary gets the lower level: 96 is QUltra but 95 already QHigh, 70 is QMid,
// 50 is QLow and 20 is QToSlow. NaN ends in QToSlow as well. QToSlow shares quality level 6 with
// QLow; what sets it apart is the shown panel and Detected staying false.
TEST_F(BenchmarkTest, ScoreBoundaries) {
    struct Case {
        float score;
        int level;
        const char* name;
        bool panel;
    } cases[] = {{96, 9, "QUltra", false}, {95, 8, "QHigh", false}, {70, 7, "QMid", false},
                 {50, 6, "QLow", false},   {20, 6, "QToSlow", true}, {NAN, 6, "QToSlow", true}};
    for (const Case& c : cases) {
        // Detected is static, so without the reset a result from the case before could carry over
        // into this one.
        testing_support::ResetProcessState();
        PerformanceDetecting* b = Bench({});
        b->Conclude(c.score);
        EXPECT_EQ(sent, c.name) << c.score;
        EXPECT_EQ(QualityManager::QualityLevel(), c.level) << c.score;
        EXPECT_EQ(panel->ActiveSelf(), c.panel) << c.score;
        EXPECT_EQ(PerformanceDetecting::Detected(), !c.panel) << c.score;
        engine::DestroyImmediate(root);
        engine::DestroyImmediate(panel);
    }
}

// 600 MB is enough and 599 is not. Below the limit no test is started: the benchmark ends in its
// first frame and shows the panel.
TEST_F(BenchmarkTest, MemoryCheck) {
    for (auto [mb, runs] : {std::pair{599, false}, std::pair{600, true}}) {
        memory = mb;
        FixedScore* t = Score(80);
        PerformanceDetecting* b = Bench({{t}});
        Frames(1);
        EXPECT_EQ(t->inits, runs ? 1 : 0) << mb;
        EXPECT_EQ(b->testEnd, !runs) << mb;
        EXPECT_EQ(panel->ActiveSelf(), !runs) << mb;
    }
}

TEST_F(BenchmarkTest, LowFirstGroupStopsEarly) {
    // An average of 49 after the first group ends the run at once, so the second group's 100
    // cannot lift the result.
    FixedScore* a = Score(49);
    FixedScore* later = Score(100);
    PerformanceDetecting* b = Bench({{a}, {later}});
    Frames(1);
    a->EndTesting();
    EXPECT_EQ(later->inits, 0);
    EXPECT_TRUE(b->testEnd);
    EXPECT_EQ(sent, "QLow");
    later->EndTesting();  // an end after the conclusion is ignored
    EXPECT_EQ(b->testResults.size(), 1u);
}

TEST_F(BenchmarkTest, GroupWaitsForAllItsTestsAndAveragesThem) {
    FixedScore* a = Score(100);
    FixedScore* c = Score(60);
    FixedScore* next = Score(90);
    PerformanceDetecting* b = Bench({{a, c}, {next}});
    Frames(1);
    a->EndTesting();
    EXPECT_EQ(next->inits, 0);
    c->EndTesting();
    // The average so far is (100 + 60) / 2 = 80, high enough for the next group to start.
    EXPECT_FLOAT_EQ(b->CalcResult(), 80);
    EXPECT_EQ(next->inits, 1);
    next->EndTesting();
    EXPECT_EQ(sent, "QHigh");  // (100 + 60 + 90) / 3 = 83.3
}

TEST_F(BenchmarkTest, NoScoresRunsEveryGroupAndShowsThePanel) {
    FixedScore* a = Score(100);
    FixedScore* c = Score(100);
    // Such tests end without adding a score, so there is nothing to average and the result is NaN.
    // NaN must not count as a low first group: the second group still runs, and only then does the
    // conclusion come out as QToSlow.
    a->IsNotReturnResults = c->IsNotReturnResults = true;
    PerformanceDetecting* b = Bench({{a}, {c}});
    Frames(1);
    EXPECT_TRUE(std::isnan(b->CalcResult()));
    a->EndTesting();
    EXPECT_EQ(c->inits, 1);
    c->EndTesting();
    EXPECT_EQ(sent, "QToSlow");
    EXPECT_TRUE(panel->ActiveSelf());
}

TEST_F(BenchmarkTest, PanelButtons) {
    PerformanceDetecting* b = Bench({});
    b->BonusGameLoader = "Bonus";
    b->Conclude(10);
    b->PlayBonusGame();
    EXPECT_FALSE(PerformanceDetecting::Detected());  // the next menu start runs it again
    EXPECT_EQ(b->LastLoadedScene, "Bonus");
    b->PlayAnyway();
    EXPECT_TRUE(PerformanceDetecting::Detected());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(b->LastLoadedScene, "NoMenuHere");
}

TEST_F(BenchmarkTest, FpsScore) {
    auto* fps = GameObject::Create("Fps")->AddComponent<FpsTest>();
    fps->DetectingTime = 5;
    float score = -1;
    fps->EndTestingEvent.Add([&](float r, PerformanceTest*) { score = r; });
    fps->Init();
    // 233 * 0.0215 s = 5.0095 s is the first total past DetectingTime. The 232 frames before it
    // give 232 / 5 = 46.4 per second, and with 58 per second worth 100 the score is 80.
    Frames(240, 0.0215f);  // 232 frames counted before the one that ends the test
    EXPECT_TRUE(fps->IsEnd);
    EXPECT_NEAR(score, 232.0f / 5.0f * 100.0f / 58.0f, 0.01f);
}

TEST_F(BenchmarkTest, CpuScore) {
    for (auto [work, expected] : {std::pair{10.0, 80.0f}, std::pair{50.0, 0.0f}, std::pair{60.0, -20.0f}}) {
        PerformanceDevice device = PerformanceDevice::Current();
        double clock = 0;
        bool start = true;
        // Calls work in pairs: the first returns the clock unchanged and the second adds work, so
        // a measured step lasts exactly work milliseconds. The expected score is 100 - 2 * work,
        // so 60 gives -20: it is not cut off at zero.
        device.nowMilliseconds = [&clock, &start, work] {
            if (!start) clock += work;
            start = !start;
            return clock;
        };
        PerformanceDevice::Set(device);
        auto* cpu = GameObject::Create("Cpu")->AddComponent<CPUTest>();
        cpu->DetectingTime = 0.5f;
        cpu->Init();
        Frames(40, 0.02f);
        EXPECT_TRUE(cpu->IsEnd);
        EXPECT_NEAR(cpu->Result, expected, 1e-3f) << work;
        // Destroyed within the loop body because the installed nowMilliseconds refers to clock and
        // start, which end with it.
        engine::DestroyImmediate(&cpu->gameObject());
    }
}

TEST_F(BenchmarkTest, MachineInputReaderNeverWaits) {
    // Standard input of the test runner is not a pipe we fill: the reader gives what is buffered,
    // here nothing, and returns at once.
    EXPECT_EQ(PerformanceDevice::Machine().readAvailableInput(), "");
}

TEST_F(BenchmarkTest, RegexHelpers) {
    CPUTest cpu;
    auto counts = cpu.CountRegexes("agggtaaa tttaccct cgggtaaa");
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 1);
    PerformanceDevice device = PerformanceDevice::Current();
    device.processorCount = [] { return 3; };
    PerformanceDevice::Set(device);
    // 8 / 3 gives pieces of 2, and the last takes the remainder: ab, cd, efgh.
    auto chunks = cpu.Chunks("abcdefgh");
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[2], "efgh");
}

}  // namespace
