/*
 * Keeps a task's screen marks on the nearest matching objects. A SearchObject holds one
 * SearchProcessing component per search, and each component drives its own SearchProcess at a
 * fixed interval. The process takes its marks in Initialize, moves them in Processing and gives
 * them back in Release.
 */
#include "missions/Searches.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "missions/QuestServices.h"

namespace {
IQuestMarks* Marks() { return Services::Current().questMarks.Get(); }
}  // namespace

SearchProcess::SearchProcess(Source source, int countMarks, std::string markType)
    : countMarks(std::max(countMarks, 0)), markType(std::move(markType)), source(std::move(source)) {}

SearchProcess::~SearchProcess() { Release(); }

// Sizes marks and targets to countMarks, which must not grow afterwards because the later loops
// index both by it. Without a mark manager the index serves as the id, so the targets are still
// tracked.
void SearchProcess::Initialize() {
    if (initialized) return;
    initialized = true;
    marks.assign(countMarks, -1);
    targets.assign(countMarks, nullptr);
    for (int i = 0; i < countMarks; ++i) marks[i] = Marks() ? Marks()->AddMark(markType) : i;
}

void SearchProcess::SetTarget(int mark, engine::Transform* target) {
    // The manager is told only when a mark's target changes, not on every run.
    if (targets[mark].Get() == target) return;
    targets[mark] = target;
    if (IQuestMarks* shown = Marks()) shown->SetMarkTarget(marks[mark], target);
}

void SearchProcess::Processing() {
    if (!initialized) return;
    // The source's count is capped at the buffer size; an empty source counts as nothing found.
    int n = source ? std::min(source(Found(found)), kMaxFound) : 0;
    int given = 0;
    if (n > 0) {
        engine::Vector3 player = QuestServices::PlayerPosition();
        // Squared distance gives the same order and saves the square root.
        auto distance = [&](const engine::Transform* t) { return (t->Position() - player).SqrMagnitude(); };
        // Only as many as there are marks need to be in order.
        int ordered = std::min(n, countMarks);
        std::partial_sort(found.begin(), found.begin() + ordered, found.begin() + n,
                          [&](const engine::Transform* a, const engine::Transform* b) { return distance(a) < distance(b); });
        for (; given < ordered; ++given) SetTarget(given, found[given]);
    }
    // With 3 marks and 2 candidates, marks 0 and 1 get targets and mark 2 is cleared here.
    for (int i = given; i < countMarks; ++i) SetTarget(i, nullptr);
}

void SearchProcess::Release() {
    // Both OnDestroy and the destructor end up here; the flag makes the second call do nothing.
    if (!initialized) return;
    initialized = false;
    if (IQuestMarks* shown = Marks())
        for (int id : marks) shown->RemoveMark(id);
    marks.clear();
    targets.clear();
}

// ---- the component

void SearchProcessing::Init() {
    isInit = true;
    if (process) process->Initialize();
    untilNext = 0;  // the first run is immediate
}

void SearchProcessing::FixedUpdate() {
    if (!isInit || !process) return;
    untilNext -= engine::Time::FixedDeltaTime();
    if (untilNext > 0) return;
    // Adding keeps the overshoot: at -0.02 the next run is due in 0.28 s. After a step longer than
    // the interval the sum may still be negative, so the wait restarts in full instead of running
    // several times to catch up.
    untilNext += kInterval;
    if (untilNext <= 0) untilNext = kInterval;
    process->Processing();
}

void SearchProcessing::OnDestroy() {
    if (isInit && process) process->Release();
}

// ---- the task's object

void SearchObject::Create(const std::string& taskKind) {
    // A repeated Create drops the previous object and its searches first.
    Destroy();
    object = engine::GameObject::Create("SearchProcessing_" + taskKind);
}

SearchProcess* SearchObject::Add(SearchProcess::Source source, int countMarks, const std::string& markType) {
    engine::GameObject* holder = object.Get();
    if (!holder) return nullptr;
    auto* component = holder->AddComponent<SearchProcessing>();
    // The process must be in place before Init, which initializes it. The component owns it, so
    // the returned pointer is valid only as long as the component.
    component->process = std::make_unique<SearchProcess>(std::move(source), countMarks, markType);
    component->Init();
    return component->process.get();
}

void SearchObject::Destroy() {
    if (engine::GameObject* holder = object.Get()) engine::Destroy(holder);
    object = nullptr;
}
