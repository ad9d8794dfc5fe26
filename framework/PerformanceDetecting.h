#pragma once
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// What the benchmark asks of the device, replaceable so a test runs it headless with chosen facts.
struct PerformanceDevice {
    std::function<int()> memoryMB;                   // system memory size
    std::function<double()> nowMilliseconds;         // a wall clock for the CPU test's work time
    std::function<std::string()> readAvailableInput; // standard input already available, never waiting
    std::function<int()> processorCount;

    // The machine's own facts.
    static PerformanceDevice Machine();
    static PerformanceDevice& Current();
    static void Set(PerformanceDevice device) { Current() = std::move(device); }
};

// One measurement of the benchmark. It raises EndTestingEvent(score, itself) when done.
class PerformanceTest : public engine::Behaviour {
public:
    bool IsNotReturnResults = false;  // creates load only; its score is not counted
    bool IsEnd = false;
    float DetectingTime = 5;
    float Result = 0;
    engine::Event<float, PerformanceTest*> EndTestingEvent;

    virtual void Init() = 0;
    virtual float GetResult() { return Result; }
    virtual void EndTesting() = 0;

    void CallEndTestingEvent(float result, PerformanceTest* test) {
        IsEnd = true;
        EndTestingEvent.Raise(result, test);
    }
};

// Frames counted over DetectingTime, as a percentage of MaxFps.
class FpsTest : public PerformanceTest {
public:
    float MaxFps = 58;
    float timer = 0, sumFps = 0, fpsCounter = 0, fps = 0, absFps = 0;
    bool isInit = false;
    void Init() override;
    void EndTesting() override;
    void Update() override;
};

// Copies templates at points, Counter per physics step, keeping at most MaxObjectOnScene.
class InstantiateTest : public PerformanceTest {
public:
    std::vector<engine::Ref<engine::GameObject>> InstantiateObjects;
    std::vector<engine::Ref<engine::Transform>> InstantiatePoints;
    float MaxObjectOnScene = 50;
    float InstantiateObjectsCount = 100;
    float timer = 0;
    std::vector<engine::Ref<engine::GameObject>> ObjectsInScene;
    float Counter = 1;
    int count = 0;
    void Init() override;
    void EndTesting() override;
    void FixedUpdate() override;
    bool TryInstantiate();

private:
    bool started_ = false;
};

// Times a small text workload (a regular-expression pass over the available input) per step.
class CPUTest : public PerformanceTest {
public:
    static constexpr float point = 0.27f;
    static constexpr double MaxLeadTime = 50;
    float s = 0;
    float count = 100;
    double time = 0;  // wall-clock milliseconds at the step's start
    double t = 0, absLeadTime = 0, minLeadTime = 0, maxLeadTime = 0;
    bool isInit = false;
    float timer = 0;
    std::vector<double> results;
    void Init() override;
    void EndTesting() override;
    void FixedUpdate() override;
    std::array<int, 9> CountRegexes(const std::string& chunk) const;
    std::vector<std::string> Chunks(const std::string& sequence) const;
};

struct Variants {
    static std::vector<std::string> variantsCopy();
};

struct TestGroup {
    std::string Name;
    std::vector<engine::Ref<PerformanceTest>> PerformanceTests;
};

// The first-start benchmark of the "PerformanceDetecting" scene: a memory check, then groups of
// tests, stopping early below Mid; the average picks the first quality step.
class PerformanceDetecting : public engine::Behaviour {
public:
    float ResultToUltraQuality = 95, ResultToHighQuality = 70, ResultToMidQuality = 50, ResultToLowQuality = 20;
    float MinRam = 600;
    std::vector<TestGroup> TestGroups;
    engine::Ref<engine::GameObject> ResultPanel;
    std::string MainMenuLoader = "Menu";   // scene loaded when done
    std::string BonusGameLoader = "Game";  // scene of the result panel's second button
    engine::Ref<engine::Slider> ProgressBar;
    engine::Ref<engine::Text> ProgressText;
    engine::Ref<engine::Text> Test;
    bool IsDebug = false;
    float detectingTime = 0;
    int index = 0;
    std::vector<std::pair<engine::Ref<PerformanceTest>, float>> testResults;
    bool testEnd = false;
    bool startTesting = false;

    // Stored under the value name "PerformanceDetected".
    static bool Detected();
    static void StoreDetected();

    float CalcResult() const;  // NaN with no scores
    // The three lines of the debug overlay: "Result: " the average, "Test ended: " the number of
    // recorded scores, "RAM: " the memory text.
    std::array<std::string, 3> DebugLines() const;
    void EndTest(float result, PerformanceTest* test);
    void PlayAnyway();
    void PlayBonusGame();
    void Conclude(float res);
    void StartTestGrop();

    void Start() override;
    void FixedUpdate() override;

    std::string LastLoadedScene;  // the scene this run asked for (tests read it)

private:
    void Init();
    void Load(const std::string& scene);
    void Interstitial();
};

// In the menu: sends a first start to the benchmark scene.
class PerformanceDetectingManager : public engine::Behaviour {
public:
    static constexpr const char* BenchmarkScene = "PerformanceDetecting";
    void Start() override;
};
