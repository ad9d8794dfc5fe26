#pragma once
#include <deque>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

// A queue of callbacks run on the main thread, a few per frame. It survives scene changes; the
// first one made is the instance and later ones remove their own object. The queue is not
// locked: call Run on the main thread only.
class MainThreadExecuter : public engine::Behaviour,
                           public engine::SceneInstance<MainThreadExecuter, engine::Registration::FirstWins,
                                                        engine::WhenMissing::ReturnNull> {
public:
    using Runnable = std::function<void()>;

    // Appends the callback; it runs in a later frame, in queue order.
    void Run(Runnable runnable);
    size_t QueuedCount() const { return runnables.size(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    int RunsPerFrame = 5;

private:
    std::deque<Runnable> runnables;
};
