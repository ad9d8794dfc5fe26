#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::services {

// One worker thread that runs posted callbacks in order, the way an SDK answers on its own thread.
// WaitIdle lets the main thread hand over a batch and know it was delivered, so a headless run
// stays repeatable while the callbacks still run off the main thread.
class ServiceThread {
public:
    ServiceThread();
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    void Post(std::function<void()> task);
    void WaitIdle();
    std::thread::id Id() const { return worker_.get_id(); }

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> tasks_;
    bool busy_ = false, stop_ = false;
    std::thread worker_;
};

}  // namespace engine::services
