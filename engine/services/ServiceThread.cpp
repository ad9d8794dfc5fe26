/*
 * Runs posted tasks one at a time, in posting order, on a single worker thread. Post wakes the
 * worker, and WaitIdle blocks until the queue is empty and the last task has returned.
 */
#include "engine/services/ServiceThread.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine::services {

// The worker is the last member declared, so the mutex, queue and flags exist before Run touches
// them.
ServiceThread::ServiceThread() : worker_([this] { Run(); }) {}

ServiceThread::~ServiceThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Tasks still queued run before the join returns, since Run leaves only on an empty queue.
    worker_.join();
}

void ServiceThread::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void ServiceThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    // The busy flag covers the last task, which has left the queue but is still running. A task
    // must not wait here itself: the flag stays set until it returns.
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void ServiceThread::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping with nothing left
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        // Unlocked during the task so that it can post further ones.
        lock.unlock();
        try {
            task();
        } catch (const std::exception& e) {
            Log::Exception(std::string("service callback: ") + e.what());
        }
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
}

}  // namespace engine::services
