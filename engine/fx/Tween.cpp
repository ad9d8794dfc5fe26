/*
 * Runs tweens as records owned by a world module, while the Tween and Sequence handles carry only
 * an id and look the record up on each call. The factories pack a getter, a setter and an
 * interpolation into a record, and once a frame, after the updates, the service advances it
 * through its delay and then seeks it to its new time. A sequence is a record with children, which
 * it seeks itself at their own offsets. Finishing or killing only marks a record done; erasing
 * waits for the end of the service's pass, so record pointers stay valid while callbacks run.
 */
#include "engine/fx/Tween.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"

namespace engine {

// Maps progress, clamped to 0..1, to the eased fraction. The Back and Elastic curves leave that
// range on the way, so the interpolations that take the result must not clamp.
float Evaluate(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    constexpr float kBack = 1.70158f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { const float u = 1.0f - t; return 1.0f - u * u * u; }
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) * 0.5f;
        case Ease::InSine: return 1.0f - std::cos(t * Mathf::PI * 0.5f);
        case Ease::OutSine: return std::sin(t * Mathf::PI * 0.5f);
        case Ease::InOutSine: return -(std::cos(Mathf::PI * t) - 1.0f) * 0.5f;
        // Dips below 0 first: at t = 0.5 it gives 0.25 * (1.35079 - 1.70158), about -0.088, so the
        // value first moves away from its goal.
        case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: { const float u = t - 1.0f; return 1.0f + u * u * ((kBack + 1.0f) * u + kBack); }
        case Ease::OutBounce: {
            const float n = 7.5625f, d = 2.75f;
            // Four parabolas that meet at 1. Each later branch shifts t to the middle of its arc,
            // where the curve is lowest: at t = 1.5 / 2.75 the second gives exactly 0.75.
            if (t < 1.0f / d) return n * t * t;
            if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
            if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
            t -= 2.625f / d;
            return n * t * t + 0.984375f;
        }
        case Ease::OutElastic:
            // The ends are returned exactly, because the formula at t = 1 would give about 1.0005
            // and leave the value slightly off its goal.
            if (t == 0.0f || t == 1.0f) return t;
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * Mathf::PI / 3.0f)) + 1.0f;
    }
    return t;
}

namespace {

// State of one tween or sequence. Time first fills `waited` up to the delay, then `elapsed`, which
// runs over all loops together.
struct TweenRecord {
    uint64_t id = 0;
    TokenPtr target;  // empty: no target to outlive
    bool hasTarget = false;
    // Made when the tween starts (after its delay), so the start value is read then.
    std::function<std::function<void(float)>()> begin;
    // Built by `begin` at the first Seek and kept, so the start value is read only once.
    std::function<void(float)> apply;
    float duration = 0, delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    std::function<void()> onComplete, onUpdate;
    float elapsed = 0;  // after the delay, over all loops
    float waited = 0;
    bool paused = false;
    bool done = false;
    bool nested = false;  // driven by a sequence
    struct Child {
        float at;
        uint64_t id;
    };
    std::vector<Child> children;  // sequences only
    float lastChildEnd = 0, lastChildStart = 0;

    // A tween made without a target never counts as gone; it ends by its length or by a kill.
    bool TargetGone() const { return hasTarget && (!target || !target->object); }
    float TotalLength() const { return loops < 0 ? INFINITY : duration * static_cast<float>(loops); }
};

struct TweenService : WorldModule {
    void OnPhase(FramePhase phase) override {
        if (phase != FramePhase::AfterUpdate) return;
        const TimeState& t = World::Current().Time();
        // New tweens made by callbacks wait for the next frame.
        const size_t count = order.size();
        // Goes by index and looks each id up, because a callback may append to `order` and move
        // its storage. Nested records are skipped, since their sequence drives them and they would
        // otherwise advance twice.
        for (size_t i = 0; i < count; ++i) {
            TweenRecord* r = Find(order[i]);
            if (!r || r->nested || r->done || r->paused) continue;
            Advance(*r, r->unscaled ? t.unscaledDeltaTime : t.deltaTime);
        }
        // The place where records are erased. A finished sequence takes its children's records
        // with it; their ids still in `order` find no record and are dropped by this same test, in
        // this pass or the next.
        std::erase_if(order, [this](uint64_t id) {
            auto it = records.find(id);
            if (it == records.end()) return true;
            if (!it->second.done) return false;
            for (auto& c : it->second.children) records.erase(c.id);
            records.erase(it);
            return true;
        });
    }

    TweenRecord* Find(uint64_t id) {
        auto it = records.find(id);
        return it == records.end() ? nullptr : &it->second;
    }

    // Puts the tween at `time` seconds after its delay; true when it reached its end.
    bool Seek(TweenRecord& r, float time) {
        // Checked before the getter and setter run, as they reach into the target. A tween that
        // ends this way does not call onComplete.
        if (r.TargetGone()) {
            r.done = true;
            return true;
        }
        if (!r.apply && r.begin) r.apply = r.begin();
        const float total = r.TotalLength();
        const bool ended = time >= total;
        if (!r.children.empty()) {
            // Each child gets the time since its own start, and a finished one is not sought
            // again. A large step may finish several children, in the order they were inserted.
            for (auto& c : r.children)
                if (TweenRecord* child = Find(c.id); child && !child->done && time >= c.at) Seek(*child, time - c.at);
        } else if (r.apply) {
            // Stays 1 for a zero duration and for a normal end, so an overshooting frame still
            // lands exactly on the goal.
            float local = 1.0f;
            if (r.duration > 0.0f && !ended) {
                const float cycles = time / r.duration;
                const int index = static_cast<int>(cycles);
                local = cycles - static_cast<float>(index);
                // Odd cycles run backwards: with duration 2 and time 2.5, cycles is 1.25, index is
                // 1 and local turns from 0.25 into 0.75.
                if (r.loopType == LoopType::Yoyo && (index % 2) == 1) local = 1.0f - local;
            } else if (ended && r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0) {
                // An even number of yoyo loops ends back at the start value.
                local = 0.0f;
            }
            r.apply(Evaluate(r.ease, local));
        }
        r.elapsed = std::min(time, total);
        if (r.onUpdate) r.onUpdate();
        if (ended && !r.done) {
            // Set before the callback, so a Kill on this same tween from inside it finds no live
            // record and cannot complete it twice.
            r.done = true;
            if (r.onComplete) {
                auto cb = r.onComplete;  // the callback may make or kill tweens
                cb();
            }
        }
        return ended;
    }

    void Advance(TweenRecord& r, float dt) {
        if (r.waited < r.delay) {
            r.waited += dt;
            if (r.waited < r.delay) {
                if (r.TargetGone()) r.done = true;
                return;
            }
            // The part of the frame beyond the delay is not lost: with delay 1, waited 0.9 and dt
            // 0.3, the tween starts 0.2 s in.
            dt = r.waited - r.delay;
        }
        Seek(r, r.elapsed + dt);
    }

    uint64_t Add(TweenRecord r) {
        // Ids start at 1 and are not reused, so an old handle cannot reach a newer tween.
        r.id = nextId++;
        const uint64_t id = r.id;
        records.emplace(id, std::move(r));
        order.push_back(id);
        return id;
    }

    static TweenService& Of() { return World::Current().Module<TweenService>(); }
    static TweenService* Existing() { return World::Exists() ? World::Current().FindModule<TweenService>() : nullptr; }
    // Gives null for a finished, killed or erased tween, or when there is no world or service.
    // This is what turns calls on old handles into no-ops.
    static TweenRecord* Live(uint64_t id) {
        auto* s = Existing();
        if (!s) return nullptr;
        TweenRecord* r = s->Find(id);
        return r && !r->done ? r : nullptr;
    }

    std::unordered_map<uint64_t, TweenRecord> records;
    std::vector<uint64_t> order;
    uint64_t nextId = 1;
};

// Used for delays as well as durations; a bad value is logged and becomes 0, so the tween still
// runs and completes.
float CheckedDuration(float d) {
    if (std::isfinite(d) && d >= 0.0f) return d;
    Log::Error("Tween: duration " + std::to_string(d) + " refused (must be a number of at least 0); using 0");
    return 0.0f;
}

template <class T, class Lerp>
Tween Make(Object* target, std::function<T()> get, std::function<void(const T&)> set, T to, float duration, Lerp lerp) {
    TweenRecord r;
    if (target) {
        r.target = target->Token();
        r.hasTarget = true;
    }
    r.duration = CheckedDuration(duration);
    // Deferred until the first Seek, so a tween that waits or comes later in a sequence starts
    // from the value it finds then, not the one at creation.
    r.begin = [get, set, to, lerp]() -> std::function<void(float)> {
        const T from = get();
        return [from, to, set, lerp](float t) { set(lerp(from, to, t)); };
    };
    return Tween(TweenService::Of().Add(std::move(r)));
}

Vector3 LerpV(const Vector3& a, const Vector3& b, float t) { return Vector3::LerpUnclamped(a, b, t); }
engine::Color LerpC(const engine::Color& a, const engine::Color& b, float t) { return engine::Color::LerpUnclamped(a, b, t); }

}  // namespace

// ---- handle ----

#define GAME_TWEEN_RECORD(r) TweenRecord* r = TweenService::Live(id_)

Tween& Tween::SetEase(Ease ease) {
    if (GAME_TWEEN_RECORD(r)) r->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (GAME_TWEEN_RECORD(r)) r->delay = CheckedDuration(seconds);
    return *this;
}
// Any negative count means endless and 0 counts as 1. Set this before inserting into a sequence,
// which reads the child's length only at insertion.
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (GAME_TWEEN_RECORD(r)) {
        r->loops = loops < 0 ? -1 : std::max(loops, 1);
        r->loopType = type;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (GAME_TWEEN_RECORD(r)) r->unscaled = unscaledTime;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> cb) {
    if (GAME_TWEEN_RECORD(r)) r->onComplete = std::move(cb);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> cb) {
    if (GAME_TWEEN_RECORD(r)) r->onUpdate = std::move(cb);
    return *this;
}
bool Tween::IsActive() const { return TweenService::Live(id_) != nullptr; }
bool Tween::IsPlaying() const {
    GAME_TWEEN_RECORD(r);
    return r && !r->paused;
}
void Tween::Pause() {
    if (GAME_TWEEN_RECORD(r)) r->paused = true;
}
void Tween::Play() {
    if (GAME_TWEEN_RECORD(r)) r->paused = false;
}
float Tween::Elapsed() const {
    GAME_TWEEN_RECORD(r);
    return r ? r->elapsed : 0.0f;
}
// With `complete`, Seek jumps to the end, past any delay left, applies the final value and runs
// the callbacks. An endless tween has no end to jump to, so it just stops.
void Tween::Kill(bool complete) {
    GAME_TWEEN_RECORD(r);
    if (!r) return;
    if (complete && r->loops >= 0) TweenService::Of().Seek(*r, r->TotalLength());
    r->done = true;
}

// ---- sequence ----

Sequence& Sequence::Insert(float seconds, Tween t) {
    GAME_TWEEN_RECORD(r);
    TweenRecord* child = TweenService::Live(t.Id());
    if (!r || !child || child == r) return *this;
    child->nested = true;
    // The child's own delay becomes part of its offset, as Seek ignores delays. Appending a 1 s
    // tween with a 0.5 s delay to a 2 s sequence puts it at 2.5 and makes the sequence 3.5 s long.
    const float at = std::max(seconds, 0.0f) + child->delay;
    child->delay = 0;
    r->children.push_back({at, t.Id()});
    r->lastChildStart = at;
    r->lastChildEnd = std::max(r->lastChildEnd, at + child->TotalLength());
    r->duration = std::max(r->duration, at + child->TotalLength());
    return *this;
}
Sequence& Sequence::Append(Tween t) {
    GAME_TWEEN_RECORD(r);
    return r ? Insert(r->duration, t) : *this;
}
// Starts together with the child inserted last, counted after that child's delay.
Sequence& Sequence::Join(Tween t) {
    GAME_TWEEN_RECORD(r);
    return r ? Insert(r->lastChildStart, t) : *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    // Lengthens the sequence without a child, so the next Append starts after the gap.
    if (GAME_TWEEN_RECORD(r)) r->duration += CheckedDuration(seconds);
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    GAME_TWEEN_RECORD(r);
    // The callback is a child of zero length, so it leaves the duration as it is and the next
    // Append starts at the same moment.
    return r ? Insert(r->duration, Tweens::DelayedCall(0, std::move(callback))) : *this;
}
#undef GAME_TWEEN_RECORD

// ---- factories ----

Tween Tweens::Move(Transform& t, const Vector3& to, float d) {
    // The tween tracks the transform as its target, so Seek ends it before these lambdas would use
    // a destroyed one.
    Ref<Transform> ref(&t);
    return Make<Vector3>(&t, [ref] { return ref->Position(); }, [ref](const Vector3& v) { ref->SetPosition(v); }, to, d, LerpV);
}
Tween Tweens::MoveLocal(Transform& t, const Vector3& to, float d) {
    Ref<Transform> ref(&t);
    return Make<Vector3>(&t, [ref] { return ref->LocalPosition(); }, [ref](const Vector3& v) { ref->SetLocalPosition(v); }, to, d, LerpV);
}
Tween Tweens::Scale(Transform& t, const Vector3& to, float d) {
    Ref<Transform> ref(&t);
    return Make<Vector3>(&t, [ref] { return ref->LocalScale(); }, [ref](const Vector3& v) { ref->SetLocalScale(v); }, to, d, LerpV);
}
Tween Tweens::Rotate(Transform& t, const Quaternion& to, float d) {
    Ref<Transform> ref(&t);
    return Make<Quaternion>(&t, [ref] { return ref->Rotation(); }, [ref](const Quaternion& q) { ref->SetRotation(q); }, to, d,
                            [](const Quaternion& a, const Quaternion& b, float k) { return Quaternion::SlerpUnclamped(a, b, k); });
}
Tween Tweens::Color(std::shared_ptr<Material> m, const engine::Color& to, float d, Object* owner) {
    // Held weakly, so a running tween does not keep the material alive. Once it is gone the setter
    // does nothing, and the tween still runs to its end and completes.
    std::weak_ptr<Material> weak = m;
    auto get = [weak] { auto s = weak.lock(); return s ? s->GetColor() : engine::Color::White(); };
    auto set = [weak](const engine::Color& c) { if (auto s = weak.lock()) s->SetColor(c); };
    return Make<engine::Color>(owner, get, set, to, d, LerpC);
}
Tween Tweens::Fade(std::shared_ptr<Material> m, float alpha, float d, Object* owner) {
    std::weak_ptr<Material> weak = m;
    auto get = [weak] { auto s = weak.lock(); return s ? s->GetColor().a : 1.0f; };
    auto set = [weak](float a) {
        if (auto s = weak.lock()) {
            // The colour is read afresh at each update and only alpha is replaced, so changes made
            // to the other channels meanwhile survive.
            engine::Color c = s->GetColor();
            c.a = a;
            s->SetColor(c);
        }
    };
    return Float(owner, get, set, alpha, d);
}
Tween Tweens::Float(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float d) {
    return Make<float>(target, std::move(get), [set](const float& v) { set(v); }, to, d,
                       [](float a, float b, float k) { return a + (b - a) * k; });
}
Tween Tweens::ColorOf(Object* target, std::function<engine::Color()> get, std::function<void(const engine::Color&)> set,
                      const engine::Color& to, float d) {
    return Make<engine::Color>(target, std::move(get), std::move(set), to, d, LerpC);
}
Tween Tweens::DelayedCall(float seconds, std::function<void()> callback, Object* target) {
    TweenRecord r;
    if (target) {
        r.target = target->Token();
        r.hasTarget = true;
    }
    // The wait is a delay before a tween of zero length, which ends at its first Seek and then
    // calls onComplete.
    r.delay = CheckedDuration(seconds);
    r.onComplete = std::move(callback);
    return Tween(TweenService::Of().Add(std::move(r)));
}
// An empty sequence has length 0 and would finish at its first update, so fill it before then;
// later calls find no live record.
Sequence Tweens::NewSequence() { return Sequence(TweenService::Of().Add(TweenRecord{})); }

int Tweens::Kill(const Object* target, bool complete) {
    auto* s = TweenService::Existing();
    if (!s || !target) return 0;
    int n = 0;
    // Walks a copy, because completing a tween runs callbacks that may append to `order`.
    for (uint64_t id : std::vector<uint64_t>(s->order)) {
        TweenRecord* r = s->Find(id);
        if (!r || r->done || !r->hasTarget || !r->target || r->target->object != target) continue;
        Tween(id).Kill(complete);
        ++n;
    }
    return n;
}

int Tweens::KillAll(bool complete) {
    auto* s = TweenService::Existing();
    if (!s) return 0;
    int n = 0;
    for (uint64_t id : std::vector<uint64_t>(s->order))
        if (TweenService::Live(id)) {
            Tween(id).Kill(complete);
            ++n;
        }
    return n;
}

// Counts nested tweens as well as the sequence that drives them: a sequence with two unfinished
// children counts as 3.
int Tweens::ActiveCount() {
    auto* s = TweenService::Existing();
    if (!s) return 0;
    int n = 0;
    for (uint64_t id : s->order)
        if (TweenService::Live(id)) ++n;
    return n;
}

}  // namespace engine
