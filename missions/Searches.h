#pragma once
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "framework/PoolManager.h"

// Hangs screen marks over the nearest objects a task cares about. The source lists the candidate
// objects that pass the search's condition into a fixed buffer; every run sorts them nearest the
// player first and gives each mark the next one, clearing the marks left over.
class SearchProcess {
public:
    static constexpr int kMaxFound = 200;
    using Found = std::span<engine::Transform*>;
    // Writes the matching candidates (at most the span's length) and returns how many.
    using Source = std::function<int(Found)>;

    SearchProcess(Source source, int countMarks, std::string markType);
    ~SearchProcess();
    SearchProcess(const SearchProcess&) = delete;
    SearchProcess& operator=(const SearchProcess&) = delete;

    void Initialize();
    void Processing();
    void Release();

    int countMarks = 0;
    std::string markType;
    // The target of each mark after the last run (none for a mark without one).
    const std::vector<engine::Ref<engine::Transform>>& Targets() const { return targets; }

    // A source over the pool's in-use objects with a T component, filtered by the condition.
    template <class T>
    static Source PoolSource(std::function<bool(T&)> condition = {});

private:
    void SetTarget(int mark, engine::Transform* target);
    Source source;
    std::array<engine::Transform*, kMaxFound> found{};
    std::vector<int> marks;  // the mark manager's ids
    std::vector<engine::Ref<engine::Transform>> targets;
    bool initialized = false;
};

template <class T>
SearchProcess::Source SearchProcess::PoolSource(std::function<bool(T&)> condition) {
    auto buffer = std::make_shared<std::array<T*, kMaxFound>>();
    return [buffer, condition = std::move(condition)](Found out) {
        if (!PoolManager::IsInitialized()) return 0;
        int n = PoolManager::Instance().GetItemInUse<T>(std::span<T*>(*buffer));
        int written = 0;
        for (int i = 0; i < n && written < static_cast<int>(out.size()); ++i)
            if (T* item = (*buffer)[i]; item && (!condition || condition(*item))) out[written++] = &item->transform();
        return written;
    };
}

// Runs its searches every 0.3 s of fixed steps (the first run at once) from Init until destroyed.
class SearchProcessing : public engine::Behaviour {
public:
    static constexpr float kInterval = 0.3f;
    std::unique_ptr<SearchProcess> process;

    void Init();
    void FixedUpdate() override;
    void OnDestroy() override;
    bool IsInit() const { return isInit; }

private:
    bool isInit = false;
    float untilNext = 0;
};

// The object a task's searches live on: "SearchProcessing_" + the task kind, one SearchProcessing
// per search. The task destroys it when it ends.
class SearchObject {
public:
    void Create(const std::string& taskKind);
    SearchProcess* Add(SearchProcess::Source source, int countMarks, const std::string& markType);
    void Destroy();
    engine::GameObject* Get() const { return object.Get(); }

private:
    engine::Ref<engine::GameObject> object;
};
