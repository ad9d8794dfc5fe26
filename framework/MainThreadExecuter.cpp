#include "framework/MainThreadExecuter.h"

#include <utility>

namespace {
engine::Ref<MainThreadExecuter>& Registered() {
    static engine::Ref<MainThreadExecuter> instance;
    return instance;
}
}  // namespace

MainThreadExecuter* MainThreadExecuter::Instance() { return Registered().Get(); }

void MainThreadExecuter::Awake() {
    if (MainThreadExecuter* other = Instance(); other && other != this) {
        engine::Destroy(&gameObject());
        return;
    }
    engine::DontDestroyOnLoad(&gameObject());
    Registered() = engine::Ref<MainThreadExecuter>(this);
    runnables.clear();
}

void MainThreadExecuter::OnDestroy() {
    if (Instance() == this) Registered() = nullptr;
}

void MainThreadExecuter::Run(Runnable runnable) { runnables.push_back(std::move(runnable)); }

void MainThreadExecuter::Update() {
    for (int i = 0; i < RunsPerFrame && !runnables.empty(); ++i) {
        // Taken off the queue first, so a callback that throws is not run again next frame.
        Runnable next = std::move(runnables.front());
        runnables.pop_front();
        if (next) next();
    }
}
