// The routine scheduler and the named delayed calls of the World.
#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineRecord.h"
#include "engine/core/World.h"

namespace engine {

// ---- coroutine plumbing ----

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    // Runs when a coroutine reaches its end. A nested one makes its parent current again and
    // passes control straight to it. After a failure the parent isn't resumed, so the whole chain
    // stops here.
    promise_type& p = h.promise();
    if (p.record && !p.record->failed && p.continuation) {
        p.record->current = p.continuation;
        return p.continuation;
    }
    // Returns control to the resume call in ResumeRoutine. The frame stays suspended at its end,
    // so top.done() can still be read there.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // The record is shared by the whole chain, so an exception in a nested routine ends the
    // outermost one too and can't be caught by the awaiting routine.
    if (record) record->failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(e.what());
    } catch (...) {
        Log::Exception("unknown exception in a routine");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    // A nested Routine awaited as a temporary lives in its parent's frame, so destroying the
    // outermost frame destroys the nested ones through here.
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    // The child joins its parent's record and becomes current, so the scheduler resumes the
    // innermost routine directly. Returning its handle starts it at once, without waiting for a
    // pass.
    promise_type& child = h_.promise();
    child.record = parent.promise().record;
    child.continuation = parent;
    if (child.record) child.record->current = h_;
    return h_;
}

void detail::SetWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> predicate, uint64_t routine) {
    RoutineRecord* r = h.promise().record;
    if (!r) return;
    r->current = h;
    World::Current().SetRoutineWait(r, kind, seconds, std::move(predicate), routine);
}

// An empty handle or an ended routine doesn't suspend at all, so the awaiting routine goes on in
// the same frame.
bool WaitForRoutine::await_ready() const { return !handle || !World::Current().IsRoutineRunning(handle.id); }

// ---- scheduler ----

void World::SetRoutineWait(RoutineRecord* r, detail::WaitKind kind, double seconds, std::function<bool()> pred, uint64_t waitFor) {
    r->kind = kind;
    r->predicate = std::move(pred);
    r->waitFor = waitFor;
    // Even a wait of 0 seconds takes a frame: set in frame 10, it can't resume before frame 11.
    r->notBeforeFrame = time_.frameCount + 1;
    r->notBeforeStep = time_.fixedStepCount + 1;
    switch (kind) {
        case detail::WaitKind::ScaledSeconds: r->until = time_.time + seconds; break;
        case detail::WaitKind::RealSeconds: r->until = clock_->Now() + seconds; break;
        case detail::WaitKind::EndOfFrame:
            // Before this frame's end-of-frame pass: resume at its end; during it: at the next.
            r->notBeforeFrame = (inFrame_ && routinePassKind_ != detail::WaitKind::EndOfFrame) ? time_.frameCount : time_.frameCount + 1;
            break;
        default: break;
    }
}

RoutineHandle World::StartRoutine(Behaviour& owner, Routine routine) {
    // The parameter still owns the coroutine here, so returning destroys it before any of its body
    // has run.
    if (!owner.IsActiveAndEnabled()) {
        Log::Warning("Routine couldn't be started because the game object '" + owner.Name() + "' is inactive or the behaviour disabled");
        return {};
    }
    // From here the record owns the frame, and DestroyRecord must destroy it.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = nextRoutineId_++;
    rec->owner = &owner;
    rec->top = rec->current = h;
    h.promise().record = rec.get();
    RoutineRecord* r = rec.get();
    // The record is held by pointer, so its address, kept in the promise and in r, stays good when
    // the vector grows.
    routines_.push_back(std::move(rec));
    ++owner.Engine().routines;
    // Copied first because the routine runs up to its first wait inside ResumeRoutine. If it ends
    // there, the record may already be erased.
    uint64_t id = r->id;
    ResumeRoutine(*r);
    return RoutineHandle{id};
}

void World::ResumeRoutine(RoutineRecord& r) {
    // While this is set, a stop only leaves a request, as a coroutine's frame must not be
    // destroyed while it executes.
    r.running = true;
    r.kind = detail::WaitKind::None;
    r.predicate = nullptr;
    r.current.resume();
    r.running = false;
    // The coroutine is suspended again, so a stop it asked for during its run, a failure or a
    // normal end can now free it.
    if (r.stopRequested || r.failed || r.top.done()) DestroyRecord(r);
}

// A routine stopped while running passes here twice: the first call lowers the owner's count and
// sets stopRequested, the second, from ResumeRoutine, skips the count and frees the frame.
void World::DestroyRecord(RoutineRecord& r) {
    if (r.dead) return;
    // Counted down at the first stop: the owner is alive then, maybe not when a running routine ends.
    if (!r.stopRequested && r.owner) --r.owner->Engine().routines;
    if (r.running) {
        r.stopRequested = true;
        return;
    }
    // Marked dead and emptied before the frame is destroyed, since destructors of the routine's
    // locals may call back into the scheduler.
    r.dead = true;
    r.owner = nullptr;
    if (r.top) {
        Routine::Handle top = r.top;
        r.top = {};
        top.destroy();
    }
    // During a pass dead records keep their place, so the indexes of the running loops stay right.
    // The outermost pass erases them.
    if (routinePassDepth_ == 0) CompactRoutines();
}

void World::CompactRoutines() {
    std::erase_if(routines_, [](const std::unique_ptr<RoutineRecord>& r) { return r->dead; });
}

void World::StopRoutine(RoutineHandle handle) {
    for (auto& r : routines_)
        if (r->id == handle.id && !r->dead) {
            // This may erase from routines_ and invalidate the loop's iterator, hence the return
            // right after it.
            DestroyRecord(*r);
            return;
        }
}

void World::StopRoutines(const Behaviour& owner) {
    // Holds back compaction, so DestroyRecord can't shift the records this loop walks by index.
    ++routinePassDepth_;
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineRecord& r = *routines_[i];
        if (!r.dead && r.owner == &owner) DestroyRecord(r);
    }
    if (--routinePassDepth_ == 0) CompactRoutines();
}

int World::RoutineCount(const Behaviour& owner) const {
    int n = 0;
    for (auto& r : routines_) n += (!r->dead && !r->stopRequested && r->owner == &owner);
    return n;
}

bool World::IsRoutineRunning(uint64_t id) const {
    // Records of ended routines are erased and ids count up without reuse, so an id that isn't
    // found means the routine has ended.
    for (auto& r : routines_)
        if (r->id == id) return !r->dead && !r->stopRequested;
    return false;
}

void World::RunRoutines(detail::WaitKind pass) {
    using detail::WaitKind;
    ++routinePassDepth_;
    // SetRoutineWait reads the pass kind to place end-of-frame waits, so a nested pass must put
    // the outer one's kind back.
    WaitKind previousPass = routinePassKind_;
    routinePassKind_ = pass;
    // Routines started during the pass are left for a later one; StartRoutine has already run them
    // to their first wait.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineRecord& r = *routines_[i];
        if (r.dead || r.running || r.stopRequested) continue;
        bool ready = false;
        try {
            if (pass == WaitKind::FixedStep) {
                ready = r.kind == WaitKind::FixedStep && time_.fixedStepCount >= r.notBeforeStep;
            } else if (pass == WaitKind::EndOfFrame) {
                ready = r.kind == WaitKind::EndOfFrame && time_.frameCount >= r.notBeforeFrame;
            } else if (time_.frameCount >= r.notBeforeFrame) {
                switch (r.kind) {
                    case WaitKind::NextFrame: ready = true; break;
                    // The tolerance absorbs rounding in summed time: 0.1 added ten times as
                    // doubles gives 0.9999999999999999, which still meets a due time of 1.
                    case WaitKind::ScaledSeconds: ready = time_.time >= r.until - 1e-9; break;
                    case WaitKind::RealSeconds: ready = clock_->Now() >= r.until - 1e-9; break;
                    // An empty predicate counts as met, here and for While, so the routine goes on
                    // instead of waiting forever.
                    case WaitKind::Until: ready = !r.predicate || r.predicate(); break;
                    case WaitKind::While: ready = !r.predicate || !r.predicate(); break;
                    case WaitKind::Routine: ready = !IsRoutineRunning(r.waitFor); break;
                    default: break;
                }
            }
        } catch (const std::exception& e) {
            Log::Exception(e.what());
            // A predicate that throws ends its routine; kept alive, it would be asked again in the
            // next frame.
            DestroyRecord(r);
            continue;
        }
        if (ready) ResumeRoutine(r);
    }
    routinePassKind_ = previousPass;
    if (--routinePassDepth_ == 0) CompactRoutines();
}

// ---- named delayed calls ----

void World::AddInvoke(Behaviour& owner, std::string name, float delay, float rate) {
    const MessageTable* table = owner.Messages();
    if (!table || !table->Has(name)) {
        Log::Warning("Trying to Invoke method: " + owner.Name() + "." + name + " couldn't be called.");
        return;
    }
    // A negative delay counts as 0. The owner is kept as a token, which RunInvokes checks for an
    // object before each call.
    invokes_.push_back(Invocation{owner.Token(), std::move(name), time_.time + std::max(0.0f, delay), rate});
}

void World::CancelInvokes(const Behaviour& owner, std::string_view name) {
    // Entries are only marked, because this can be called from a method that RunInvokes is
    // dispatching. RunInvokes erases them at its end.
    for (auto& inv : invokes_)
        if (inv.owner == owner.Token() && (name.empty() || inv.name == name)) inv.cancelled = true;
}

bool World::HasInvoke(const Behaviour& owner, std::string_view name) const {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.owner == owner.Token() && (name.empty() || inv.name == name)) return true;
    return false;
}

void World::RunInvokes() {
    // Calls added by a dispatched method wait for the next run, even with a delay of 0.
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled) continue;
        if (!invokes_[i].owner->object) {
            invokes_[i].cancelled = true;
            continue;
        }
        if (time_.time < invokes_[i].due - 1e-9) continue;
        auto* c = static_cast<Component*>(invokes_[i].owner->object);
        // Copied because the dispatched method may add calls, and a growing invokes_ would move
        // the stored name.
        std::string name = invokes_[i].name;
        // Counted from the due time, not from now, so lateness doesn't add up: due at 1.0 with
        // rate 0.5 and run at 1.2, it is next due at 1.5. After a long frame, missed calls are
        // made up one per run.
        if (invokes_[i].rate > 0) invokes_[i].due += invokes_[i].rate;
        else invokes_[i].cancelled = true;
        // Checked after rescheduling: on an inactive object a single call is lost, while a
        // repeating one skips this turn and keeps its rhythm.
        if (!c->gameObject().ActiveInHierarchy()) continue;
        try {
            if (const MessageTable* t = c->Messages()) t->Dispatch(*c, name, {});
        } catch (const std::exception& e) {
            Log::Exception(e.what());
        }
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
}

// ---- Behaviour ----

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
    if (engineState_.enabled == value) return;
    engineState_.enabled = value;
    GameObject::FindablesChanged();
    GameObject& go = gameObject();
    // Here only the flag changes; no enable or disable hook runs.
    if (!go.ActiveInHierarchy() || go.IsAsset() || IsDestroying()) return;
    World& w = World::Current();
    if (value) {
        if (!Engine().awoken) return;  // the object's activation runs the hooks
        w.EnableComponent(*this);
    } else {
        w.DisableComponent(*this);
    }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) { return World::Current().StartRoutine(*this, std::move(routine)); }
void Behaviour::StopCoroutine(RoutineHandle handle) { World::Current().StopRoutine(handle); }
void Behaviour::StopAllCoroutines() { World::Current().StopRoutines(*this); }
int Behaviour::RunningRoutineCount() const { return World::Current().RoutineCount(*this); }

// The rate of -1 marks a single call, as RunInvokes repeats only rates above 0.
void Behaviour::Invoke(std::string_view name, float delay) { World::Current().AddInvoke(*this, std::string(name), delay, -1); }
void Behaviour::InvokeRepeating(std::string_view name, float delay, float rate) {
    // A rate of 0 would pass through RunInvokes as a single call, so it is refused here.
    if (rate <= 0) {
        Log::Error("InvokeRepeating needs a repeat rate above 0");
        return;
    }
    World::Current().AddInvoke(*this, std::string(name), delay, rate);
}
void Behaviour::CancelInvoke() { World::Current().CancelInvokes(*this, {}); }
void Behaviour::CancelInvoke(std::string_view name) {
    // CancelInvokes takes an empty name as a match for every call, so an empty name is ignored
    // here.
    if (!name.empty()) World::Current().CancelInvokes(*this, name);
}
bool Behaviour::IsInvoking() const { return World::Current().HasInvoke(*this, {}); }
bool Behaviour::IsInvoking(std::string_view name) const { return !name.empty() && World::Current().HasInvoke(*this, name); }

}  // namespace engine
