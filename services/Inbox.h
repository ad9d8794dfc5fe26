#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

// Where service callbacks leave work for the main thread. A callback on a service thread only
// posts here (a locked queue); the owner drains it in its frame update. Callbacks hold the inbox
// weakly, so one that arrives after its owner went away is dropped.
class Inbox {
public:
    void Post(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // Main thread: runs what was posted so far, in order (tasks posted meanwhile wait a frame).
    void Drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
        }
        for (auto& task : batch) task();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

// A callback for a service thread that hands `handler` to the main thread through the inbox.
template <class... A>
std::function<void(A...)> Relay(const std::shared_ptr<Inbox>& inbox, std::type_identity_t<std::function<void(A...)>> handler) {
    auto shared = std::make_shared<const std::function<void(A...)>>(std::move(handler));
    std::weak_ptr<Inbox> weak = inbox;
    return [weak, shared](A... args) {
        if (auto box = weak.lock()) box->Post([shared, args...] { (*shared)(args...); });
    };
}
