#include "framework/MainThreadExecuter.h"

#include <utility>

void MainThreadExecuter::Awake() {
    if (!RegisterInstance()) {
        engine::Destroy(&gameObject());
        return;
    }
    engine::DontDestroyOnLoad(&gameObject());
    runnables.clear();
}

void MainThreadExecuter::OnDestroy() { UnregisterInstance(); }

void MainThreadExecuter::Run(Runnable runnable) { runnables.push_back(std::move(runnable)); }

void MainThreadExecuter::Update() {
    for (int i = 0; i < RunsPerFrame && !runnables.empty(); ++i) {
        // Taken off the queue first, so a callback that throws is not run again next frame.
        Runnable next = std::move(runnables.front());
        runnables.pop_front();
        if (next) next();
    }
}
