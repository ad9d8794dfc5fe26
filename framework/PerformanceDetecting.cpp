/*
 * Scores the device on a first start and picks a quality level from the average. Init checks
 * memory, then starts the first group's tests together; each test measures itself in its own frame
 * or physics updates and raises its end event, which brings EndTest to record the score. When the
 * group is done, or the average falls below Mid, the next group starts or Conclude applies a
 * level. testResults and index carry the progress between these calls, and the stored
 * PerformanceDetected flag keeps later menu starts from coming back here.
 */
#include "framework/PerformanceDetecting.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <regex>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "framework/BaseProfile.h"
#include "common/Services.h"
#include "framework/QualityManager.h"

namespace {
constexpr const char* kPerformanceDetected = "PerformanceDetected";

// Only what the stream has already buffered: the call never waits, and a terminal or a closed
// input gives empty text.
std::string BufferedStandardInput() {
    std::streambuf* buffer = std::cin.rdbuf();
    // At the end of input this count can be -1, and then the loop below does not run.
    std::streamsize available = buffer ? buffer->in_avail() : 0;
    std::string text;
    while (available-- > 0) {
        // Takes the character out of the buffer, so text returned once is not returned again by
        // the next call.
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}
}  // namespace

// ---- the device ----

PerformanceDevice PerformanceDevice::Machine() {
    PerformanceDevice d;
    d.memoryMB = [] { return engine::Application::SystemMemoryMB(); };
    d.nowMilliseconds = [] {
        using namespace std::chrono;
        // A steady clock never runs backwards, but its epoch is arbitrary, so only the difference
        // between two readings has a meaning.
        return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
    };
    d.readAvailableInput = BufferedStandardInput;
    d.processorCount = [] { return engine::Application::ProcessorCount(); };
    return d;
}

// Built on the first call and returned by reference, which lets Set replace the device for later
// callers.
PerformanceDevice& PerformanceDevice::Current() {
    static PerformanceDevice device = Machine();
    return device;
}

// ---- FpsTest ----

void FpsTest::Init() {
    isInit = true;
    timer = DetectingTime;
}

void FpsTest::Update() {
    if (!isInit) return;
    const float dt = engine::Time::DeltaTime();
    timer -= dt;
    if (timer <= 0) {
        isInit = false;
        // The score is frames over time, not the mean of single rates kept below. With the
        // defaults, 145 frames in 5 seconds give 29, which EndTesting turns into about 50, as 29
        // is half of MaxFps.
        absFps = DetectingTime > 0 ? fpsCounter / DetectingTime : 0.0f;
        EndTesting();
    }
    if (dt <= 0) return;  // a zero frame time counts no frame rate
    sumFps += 1.0f / dt;
    fpsCounter += 1;
    fps = 1.0f / dt;
    absFps = sumFps / fpsCounter;
}

void FpsTest::EndTesting() {
    Result = absFps * (100.0f / MaxFps);
    CallEndTestingEvent(Result, this);
}

// ---- InstantiateTest ----

void InstantiateTest::Init() {
    IsEnd = false;
    timer = InstantiateObjectsCount > 0 ? DetectingTime / InstantiateObjectsCount : 0.0f;
    Counter = 1;
    count = 0;
    const float step = engine::Time::FixedDeltaTime();
    // A copy due more often than once per physics step needs several per step: 100 copies in 1
    // second are 0.01 apart, so a step of 0.02 gives Counter 2.
    if (timer > 0 && timer < step) Counter = step / timer;
    started_ = true;
}

void InstantiateTest::FixedUpdate() {
    // Holds the test still until its group is started through Init.
    if (IsEnd || !started_) return;
    if (timer <= 0 && static_cast<int>(Counter) >= 1)
        for (int i = 0; i < static_cast<int>(Counter); ++i)
            if (!TryInstantiate()) Result -= 10;
    timer -= engine::Time::FixedDeltaTime();
    // count includes copies that were removed again, so the cap on live objects does not delay the
    // end.
    if (static_cast<float>(count) >= InstantiateObjectsCount) EndTesting();
}

bool InstantiateTest::TryInstantiate() {
    if (InstantiateObjects.empty() || InstantiatePoints.empty()) return false;
    engine::GameObject* templ = InstantiateObjects[engine::Random::Range(0, static_cast<int>(InstantiateObjects.size()))].Get();
    engine::Transform* where = InstantiatePoints[engine::Random::Range(0, static_cast<int>(InstantiatePoints.size()))].Get();
    if (!templ || !where) return false;
    engine::GameObject* copy = engine::Instantiate(*templ, where->Position(), where->Rotation());
    if (!copy) return false;
    copy->SetName(std::to_string(count));
    ++count;
    ObjectsInScene.emplace_back(copy);
    // At the default cap of 50, the 51st copy removes the first. If the oldest reference is null,
    // only its entry is dropped.
    if (static_cast<float>(ObjectsInScene.size()) > MaxObjectOnScene) {
        if (engine::GameObject* oldest = ObjectsInScene.front().Get()) engine::Destroy(oldest);
        ObjectsInScene.erase(ObjectsInScene.begin());
    }
    return true;
}

void InstantiateTest::EndTesting() {
    CallEndTestingEvent(Result, this);
    engine::Log::Info(Name() + " " + std::to_string(Result));
}

// ---- CPUTest ----

std::vector<std::string> Variants::variantsCopy() {
    return {"agggtaaa|tttaccct",         "[cgt]gggtaaa|tttaccc[acg]", "a[act]ggtaaa|tttacc[agt]t",
            "ag[act]gtaaa|tttac[agt]ct", "agg[act]taaa|ttta[agt]cct", "aggg[acg]aaa|ttt[cgt]ccct",
            "agggt[cgt]aa|tt[acg]accct", "agggta[cgt]a|t[acg]taccct", "agggtaa[cgt]|[acg]ttaccct"};
}

void CPUTest::Init() {
    timer = DetectingTime;
    t = 0;
    absLeadTime = 0;
    s = 0;
    // Starts at the largest value so that the first sample replaces it.
    minLeadTime = std::numeric_limits<double>::max();
    maxLeadTime = 0;
    isInit = true;
}

void CPUTest::FixedUpdate() {
    if (IsEnd || !isInit) return;
    PerformanceDevice& device = PerformanceDevice::Current();
    time = device.nowMilliseconds();
    // Compiled once for all steps. It strips header lines, from the > to the line end, and the
    // remaining newlines, so the lines >id, ac and gt become acgt.
    static const std::regex kHeaderOrNewline(">.*\n|\n");
    // With count 100 and point 0.27 this makes 27 passes per step.
    const int repeats = static_cast<int>(static_cast<int>(count) * point);
    for (int i = 0; i < repeats; ++i) {
        std::string input = device.readAvailableInput ? device.readAvailableInput() : std::string();
        input = std::regex_replace(input, kHeaderOrNewline, "");
        std::vector<std::string> variants = Variants::variantsCopy();
        s = static_cast<float>(input.size() + variants.size());  // keeps the work from being dropped
    }
    t = device.nowMilliseconds() - time;
    results.push_back(t);
    maxLeadTime = std::max(maxLeadTime, t);
    minLeadTime = std::min(minLeadTime, t);
    double sum = 0;
    for (double r : results) sum += r;
    absLeadTime = sum / static_cast<double>(results.size());
    // Counts physics time, not the measured milliseconds: the default 5 seconds at a step of 0.02
    // give about 250 samples.
    timer -= engine::Time::FixedDeltaTime();
    if (timer <= 0) {
        isInit = false;
        EndTesting();
    }
}

void CPUTest::EndTesting() {
    // Each millisecond of average step time costs two points: 10 ms scores 80, 50 ms scores 0, and
    // slower work goes negative and pulls the overall average down.
    Result = static_cast<float>(100.0 - 2.0 * absLeadTime);
    engine::Log::Info(std::to_string(Result));
    CallEndTestingEvent(Result, this);
}

// Results line up with variantsCopy by position, so counts[i] belongs to variants[i]. Matches do
// not overlap, as the search resumes after each one.
std::array<int, 9> CPUTest::CountRegexes(const std::string& chunk) const {
    std::array<int, 9> counts{};
    std::vector<std::string> variants = Variants::variantsCopy();
    for (size_t i = 0; i < variants.size() && i < counts.size(); ++i) {
        std::regex pattern(variants[i]);
        counts[i] = static_cast<int>(std::distance(std::sregex_iterator(chunk.begin(), chunk.end(), pattern), std::sregex_iterator()));
    }
    return counts;
}

std::vector<std::string> CPUTest::Chunks(const std::string& sequence) const {
    PerformanceDevice& device = PerformanceDevice::Current();
    int pieces = std::max(1, device.processorCount ? device.processorCount() : 1);
    size_t size = sequence.size() / static_cast<size_t>(pieces);
    std::vector<std::string> chunks;
    for (int i = 0; i < pieces; ++i) {
        size_t from = static_cast<size_t>(i) * size;
        // The last piece takes the remainder: 10 characters for 4 processors give pieces of 2, 2,
        // 2 and 4. With fewer characters than processors, the earlier pieces are empty.
        chunks.push_back(i == pieces - 1 ? sequence.substr(from) : sequence.substr(from, size));
    }
    return chunks;
}

// ---- PerformanceDetecting ----

bool PerformanceDetecting::Detected() { return BaseProfile::ResolveValue<bool>(kPerformanceDetected, false); }
void PerformanceDetecting::StoreDetected() { BaseProfile::StoreValue(true, kPerformanceDetected); }

// Scores weigh the same whatever their group. Callers rely on the NaN: its comparisons are false,
// so it neither stops the tests early nor passes a threshold in Conclude.
float PerformanceDetecting::CalcResult() const {
    if (testResults.empty()) return std::numeric_limits<float>::quiet_NaN();
    float sum = 0;
    for (const auto& [test, score] : testResults) sum += score;
    return sum / static_cast<float>(testResults.size());
}

std::array<std::string, 3> PerformanceDetecting::DebugLines() const {
    char average[32] = "NaN";
    if (const float value = CalcResult(); !std::isnan(value)) std::snprintf(average, sizeof average, "%g", static_cast<double>(value));
    return {std::string("Result: ") + average, "Test ended: " + std::to_string(testResults.size()),
            "RAM: " + (Test ? Test->GetText() : std::string())};
}

void PerformanceDetecting::Start() { Init(); }

void PerformanceDetecting::Init() {
    startTesting = true;
    // Without a memory query the size counts as 0, which fails the default minimum of 600.
    const int memory = PerformanceDevice::Current().memoryMB ? PerformanceDevice::Current().memoryMB() : 0;
    // DebugLines reads the memory figure back from this text.
    if (Test) Test->SetText(std::to_string(memory));
    if (MinRam > static_cast<float>(memory)) {
        // A score of 0 is above none of the default thresholds, so the result panel opens without
        // a test having run.
        Conclude(0);
        return;
    }
    index = 0;
    StartTestGrop();
    // With no groups, StartTestGrop has already concluded, and detectingTime must stay at the 0
    // set there.
    if (testEnd) return;
    detectingTime = 0;
    // Tests in a group run side by side, so only the longest counts: a group of 5 and 8 seconds
    // followed by one of 4 gives 12.
    for (const TestGroup& group : TestGroups) {
        float longest = 0;
        for (const auto& test : group.PerformanceTests)
            if (test) longest = std::max(longest, test->DetectingTime);
        detectingTime += longest;
    }
    // The floor keeps the bar's range above zero when the tests have no duration.
    if (ProgressBar) ProgressBar->SetMaxValue(std::max(detectingTime, 0.0001f));
}

void PerformanceDetecting::StartTestGrop() {
    // "Not below Mid" holds for an undefined average, so the first group always starts.
    if (index < static_cast<int>(TestGroups.size()) && !(CalcResult() < ResultToMidQuality)) {
        for (auto& ref : TestGroups[index].PerformanceTests) {
            PerformanceTest* test = ref.Get();
            if (!test) continue;
            test->Init();
            test->EndTestingEvent.Add(*this, [this](float result, PerformanceTest* t) { EndTest(result, t); });
        }
        return;
    }
    Conclude(CalcResult());
}

// Runs from the end event, after CallEndTestingEvent has set IsEnd, so the group check below
// already sees this test as finished. Tests that end after the conclusion are ignored.
void PerformanceDetecting::EndTest(float result, PerformanceTest* test) {
    if (testEnd || !test) return;
    // A load-only test adds no score, but its group still waits for it to end.
    if (!test->IsNotReturnResults) {
        auto it = std::find_if(testResults.begin(), testResults.end(), [test](const auto& e) { return e.first.Get() == test; });
        if (it != testResults.end()) it->second = result;
        else testResults.emplace_back(engine::Ref<PerformanceTest>(test), result);
    }
    bool allEnded = true;
    if (index < static_cast<int>(TestGroups.size()))
        for (const auto& ref : TestGroups[index].PerformanceTests)
            if (ref && !ref->IsEnd) allEnded = false;
    // With Mid at 50, scores of 60 and 30 average 45: the rest of the group is not awaited, and
    // StartTestGrop meets the same low average and concludes.
    if (allEnded || CalcResult() < ResultToMidQuality) {
        ++index;
        StartTestGrop();
    }
}

void PerformanceDetecting::Conclude(float res) {
    testEnd = true;
    // At zero the next FixedUpdate shows 100% and hides the bar, even when the tests stopped
    // early.
    detectingTime = 0;
    struct Row {
        float threshold;
        int level;
        const char* name;
        int value;
    };
    // Ordered from high to low because the first match wins. The comparison is strict: with the
    // defaults, exactly 95 is High, 70 is Mid and 20 falls through to the slow case.
    const Row rows[] = {{ResultToUltraQuality, 9, "QUltra", 4},
                        {ResultToHighQuality, 8, "QHigh", 3},
                        {ResultToMidQuality, 7, "QMid", 2},
                        {ResultToLowQuality, 6, "QLow", 1}};
    for (const Row& row : rows) {
        if (!(res > row.threshold)) continue;
        QualityManager::ChangeQuality(row.level, false);
        if (IBenchmarkFlow* flow = Services::Current().benchmark.Get()) flow->ReportResult(row.name, row.value);
        StoreDetected();
        if (ResultPanel) ResultPanel->SetActive(false);
        Load(MainMenuLoader);
        return;
    }
    // The same level as QLow, but detection is not stored here. The panel opens for a choice, and
    // PlayAnyway stores it.
    QualityManager::ChangeQuality(6, false);
    if (IBenchmarkFlow* flow = Services::Current().benchmark.Get()) flow->ReportResult("QToSlow", 0);
    if (ResultPanel) ResultPanel->SetActive(true);
}

void PerformanceDetecting::Interstitial() {
    if (IInterstitialAds* ads = Services::Current().interstitials.Get()) ads->ShowInterstitial(Placeholders::GamePlay, "Inter Ad", {});
}

void PerformanceDetecting::PlayAnyway() {
    if (ResultPanel) ResultPanel->SetActive(false);
    StoreDetected();
    Interstitial();
    Load(MainMenuLoader);
}

// Stores no detection, so while none is stored the menu's manager still sends the player to the
// benchmark.
void PerformanceDetecting::PlayBonusGame() {
    if (ResultPanel) ResultPanel->SetActive(false);
    Interstitial();
    Load(BonusGameLoader);
}

void PerformanceDetecting::Load(const std::string& scene) {
    // Set before the scene check, so it holds the requested name even when nothing loads.
    LastLoadedScene = scene;
    if (engine::SceneManager::IsRegistered(scene)) engine::SceneManager::Instance().LoadScene(scene);
    else engine::Log::Error("PerformanceDetecting: no scene " + scene);
}

void PerformanceDetecting::FixedUpdate() {
    if (!startTesting) return;
    detectingTime -= engine::Time::FixedDeltaTime();
    const float max = ProgressBar ? ProgressBar->MaxValue() : 1.0f;
    if (detectingTime <= 0) {
        if (ProgressText) ProgressText->SetText("100%");
        if (ProgressBar) {
            ProgressBar->SetValue(max);
            ProgressBar->gameObject().SetActive(false);
        }
        return;
    }
    // With 10 seconds in total and 2.5 left the fraction is 0.75, shown as 75%; the cast drops any
    // part of a percent.
    const float fraction = 1.0f - detectingTime / max;
    if (ProgressBar) ProgressBar->SetValue(max * fraction);
    if (ProgressText) ProgressText->SetText(std::to_string(static_cast<int>(fraction * 100.0f)) + "%");
}

// ---- PerformanceDetectingManager ----

void PerformanceDetectingManager::Start() {
    if (PerformanceDetecting::Detected()) return;
    if (IBenchmarkFlow* flow = Services::Current().benchmark.Get()) flow->HideMenuFirstPanel();
    if (engine::SceneManager::IsRegistered(BenchmarkScene)) engine::SceneManager::Instance().LoadScene(BenchmarkScene);
}
