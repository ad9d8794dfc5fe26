#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

class Behaviour;
struct RoutineRecord;

// Identifies a started routine; stays valid (and reads as finished) after the routine ends.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// A timed routine: a C++20 coroutine that waits with the awaitables below, e.g.
//   Routine Blink() { while (true) { co_await WaitForSeconds{0.5f}; Toggle(); } }
// Start it with Behaviour::StartCoroutine; `co_await Other()` runs a nested routine to its end.
class Routine {
public:
    struct promise_type {
        RoutineRecord* record = nullptr;
        std::coroutine_handle<promise_type> continuation;  // the routine awaiting this one

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it nested, to its end.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

namespace detail {
enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, FixedStep, EndOfFrame, Until, While, Routine };
void SetWait(Routine::Handle h, WaitKind kind, double seconds = 0, std::function<bool()> predicate = {}, uint64_t routine = 0);

template <WaitKind K>
struct SimpleWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { SetWait(h, K); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame, after the frame updates.
struct NextFrame : detail::SimpleWait<detail::WaitKind::NextFrame> {};
// Resumes after the next physics step (after its contact callbacks).
struct WaitForFixedUpdate : detail::SimpleWait<detail::WaitKind::FixedStep> {};
// Resumes at the end of the current frame (after late updates).
struct WaitForEndOfFrame : detail::SimpleWait<detail::WaitKind::EndOfFrame> {};

// Scaled game time: frozen while the time scale is 0.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::ScaledSeconds, seconds); }
    void await_resume() const noexcept {}
};
// Unscaled real time: keeps running while the game is paused.
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::RealSeconds, seconds); }
    void await_resume() const noexcept {}
};
// Checked once per frame after the frame updates.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::Until, 0, predicate); }
    void await_resume() const noexcept {}
};
struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::While, 0, predicate); }
    void await_resume() const noexcept {}
};
// Waits until another started routine has ended.
struct WaitForRoutine {
    RoutineHandle handle;
    bool await_ready() const;
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, detail::WaitKind::Routine, 0, {}, handle.id); }
    void await_resume() const noexcept {}
};

}  // namespace engine
