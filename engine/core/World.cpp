#include "engine/core/World.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineRecord.h"
#include "engine/core/Scene.h"
#if __has_include("engine/math/Random.h")
#include "engine/math/Random.h"
#define WORLD_HAS_RANDOM 1
#endif

namespace engine {

World* World::current_ = nullptr;

namespace {
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e.what());
    }
}
}  // namespace

World::World(WorldSettings settings, std::unique_ptr<IClock> clock) : settings_(settings), clock_(std::move(clock)) {
    if (current_) Log::Error("A World is already running; the new one replaces it as current");
    current_ = this;
    GameObject::FindablesChanged();  // a search that found nothing in an earlier World at this address is stale
    if (!clock_) {
        auto manual = std::make_unique<ManualClock>();
        manualClock_ = manual.get();
        clock_ = std::move(manual);
    }
    lastClock_ = clock_->Now();
    time_.fixedDeltaTime = settings.fixedDeltaTime;
    time_.maximumDeltaTime = settings.maximumDeltaTime;
#ifdef WORLD_HAS_RANDOM
    Random::InitState(static_cast<int>(settings.randomSeed));
#endif
    scenes_ = std::make_unique<SceneManager>();
}

World::~World() {
    World* previous = current_;
    current_ = this;  // the destroy hooks below talk to this World
    // Destroy roots first: each takes its hierarchy with it.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* go = objects_[i];
        if (go && !go->transform().Parent()) DestroyObjectNow(go);
    }
    for (GameObject* go : objects_)
        if (go) DestroyObjectNow(go);
    for (auto& r : routines_)
        if (r->top) r->top.destroy();
    routines_.clear();
    modules_.clear();
    scenes_.reset();
    current_ = previous == this ? nullptr : previous;
}

void World::NoWorld() { throw std::runtime_error("No World is running"); }

bool World::Exists() { return current_ != nullptr; }

void World::Phase(FramePhase p) {
    for (size_t i = 0; i < modules_.size(); ++i) Guarded([&] { modules_[i]->OnPhase(p); });
}

// ---------------------------------------------------------------------------------------------
// The frame.

void World::Frame(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    inFrame_ = true;
    if (manualClock_) manualClock_->Advance(realDelta);
    lastClock_ = clock_->Now();
    ++time_.frameCount;
    ++stats_.frames;

    time_.unscaledDeltaTime = realDelta;
    time_.unscaledTime += realDelta;
    float capped = std::min(realDelta, time_.maximumDeltaTime);
    time_.deltaTime = capped * time_.timeScale;
    time_.smoothDeltaTime = time_.frameCount == 1 ? time_.deltaTime : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * 0.2f;
    time_.time += time_.deltaTime;

    Phase(FramePhase::FrameBegin);
    RunStarts();
    RunFixedSteps();
    RunStarts();
    RunList(0);
    RunInvokes();
    RunRoutines(detail::WaitKind::NextFrame);
    Phase(FramePhase::AfterUpdate);
    RunList(2);
    Phase(FramePhase::AfterLateUpdate);
    RunRoutines(detail::WaitKind::EndOfFrame);
    Phase(FramePhase::FrameEnd);
    RunDeferredDestroys();
    scenes_->Tick();
    CompactObjects();
    inFrame_ = false;
}

void World::RunFixedSteps() {
    const double step = time_.fixedDeltaTime;
    if (step <= 0) return;
    time_.fixedAccumulator += time_.deltaTime;
    // The catch-up cap: never more steps than the maximum frame time holds, so steps cannot spiral.
    const int maxSteps = std::max(1, static_cast<int>(std::ceil(time_.maximumDeltaTime / step - 1e-6)));
    int steps = 0;
    const float frameDelta = time_.deltaTime;
    while (time_.fixedAccumulator >= step - step * 1e-5) {
        if (steps == maxSteps) {
            time_.fixedAccumulator = 0;
            break;
        }
        time_.fixedAccumulator -= step;
        ++steps;
        ++time_.fixedStepCount;
        ++stats_.physicsSteps;
        time_.fixedTime += step;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        RunList(1);
        Phase(FramePhase::FixedAfterUpdate);
        Phase(FramePhase::FixedSimulate);
        RunRoutines(detail::WaitKind::FixedStep);
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
    if (time_.fixedAccumulator < 0) time_.fixedAccumulator = 0;
}

// ---------------------------------------------------------------------------------------------
// Update lists: components that override a per-frame hook, in the order they were enabled.

size_t World::ScheduledCount(uint32_t hook) const {
    for (int i = 0; i < 3; ++i) {
        if (hook != (1u << i)) continue;
        size_t n = 0;
        for (const Component* c : lists_[i].items) n += c != nullptr;
        return n;
    }
    return 0;
}

void World::CompactList(int which) {
    auto& list = lists_[which];
    if (!list.dirty) return;
    size_t out = 0;
    for (size_t k = 0; k < list.items.size(); ++k) {
        Component* c = list.items[k];
        if (!c) continue;
        c->Engine().listIndex[which] = static_cast<int>(out);
        list.items[out++] = c;
    }
    list.items.resize(out);
    list.dirty = false;
    list.holes = 0;
}

namespace {
// One loop per hook, so the hook is not chosen again for every item. `n` is taken once: what an
// Update adds waits for the next frame; what it removes becomes a null entry. The vector is read
// again each time, as an append may move it.
template <int Which>
void CallEach(const std::vector<Component*>& items) {
    const size_t n = items.size();
    // Components of different classes lie in different slabs: the memory of the one eight ahead
    // is asked for now, so the misses of a large, mixed world overlap instead of queueing.
    constexpr size_t kAhead = 8;
    for (size_t k = 0; k < n; ++k) {
        if (k + kAhead < n) {
            if (const Component* next = items[k + kAhead]) {
                __builtin_prefetch(next);
                __builtin_prefetch(reinterpret_cast<const char*>(next) + 64);
            }
        }
        Component* c = items[k];
        if (!c) continue;
        try {
            if constexpr (Which == 0) c->Update();
            else if constexpr (Which == 1) c->FixedUpdate();
            else c->LateUpdate();
        } catch (const std::exception& e) {
            Log::Exception(e.what());
        }
    }
}
}  // namespace

void World::RunList(int which) {
    const auto& items = lists_[which].items;
    ++iterating_[which];
    switch (which) {
        case 0: CallEach<0>(items); break;
        case 1: CallEach<1>(items); break;
        default: CallEach<2>(items); break;
    }
    if (--iterating_[which] == 0) CompactList(which);
}

// ---------------------------------------------------------------------------------------------
// Lifecycle.

void World::Register(GameObject* go) {
    go->registryIndex_ = static_cast<int>(objects_.size());
    objects_.push_back(go);
}

void World::Unregister(GameObject* go) {
    if (go->registryIndex_ >= 0 && go->registryIndex_ < static_cast<int>(objects_.size()) && objects_[go->registryIndex_] == go) {
        objects_[go->registryIndex_] = nullptr;
        ++vacantObjectSlots_;
    }
    go->registryIndex_ = -1;
}

void World::CompactObjects() {
    // Only when something was destroyed: most frames destroy nothing, and the walk is over all objects.
    if (vacantObjectSlots_ == 0) return;
    std::erase(objects_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->registryIndex_ = static_cast<int>(i);
    vacantObjectSlots_ = 0;
}

void World::HoldActivation() { ++activationHold_; }

void World::ReleaseActivation() {
    if (activationHold_ == 0 || --activationHold_ > 0) return;
    auto held = std::move(heldActivations_);
    heldActivations_.clear();
    for (auto& ref : held)
        if (GameObject* go = ref.Get(); go && go->ActiveInHierarchy()) ActivateSubtree(*go);
}

void World::Activate(GameObject& go) {
    if (go.IsAsset() || go.IsDestroying()) return;
    if (activationHold_ > 0) {
        heldActivations_.emplace_back(&go);
        return;
    }
    ActivateSubtree(go);
}

std::vector<GameObject*>& World::BeginPass() {
    if (passDepth_ == static_cast<int>(passBuffers_.size())) passBuffers_.push_back(std::make_unique<std::vector<GameObject*>>());
    auto& buffer = *passBuffers_[passDepth_++];
    buffer.clear();
    return buffer;
}

void World::EndPass() {
    if (--passDepth_ == 0) destroyedInPass_.clear();
}

bool World::DestroyedSince(const GameObject* go, size_t mark) const {
    for (size_t i = mark; i < destroyedInPass_.size(); ++i)
        if (destroyedInPass_[i] == go) return true;
    return false;
}

namespace {
// Depth-first, hierarchy order, self first.
void CollectActive(GameObject* go, std::vector<GameObject*>& out) {
    if (!go->ActiveInHierarchy()) return;
    out.push_back(go);
    for (int i = 0; i < go->transform().ChildCount(); ++i) CollectActive(&go->transform().GetChild(i)->gameObject(), out);
}
void CollectAll(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (int i = 0; i < go->transform().ChildCount(); ++i) CollectAll(&go->transform().GetChild(i)->gameObject(), out);
}
}  // namespace

void World::ActivateSubtree(GameObject& root) {
    // Collect first: hooks may re-parent, create or destroy objects.
    PassScope pass(*this);
    std::vector<GameObject*>& order = BeginPass();
    const size_t mark = destroyedInPass_.size();
    CollectActive(&root, order);
    for (size_t i = 0; i < order.size(); ++i)
        if (!DestroyedSince(order[i], mark)) RunActivationHooks(*order[i]);
}

void World::RunActivationHooks(GameObject& go) {
    // A hook may destroy this object at once; the token, taken before the first game hook runs,
    // tells whether it is still there. Components that are awake and have no OnEnable run no game
    // code here, so switching them needs neither the token nor the guard.
    TokenPtr alive;
    // The token is asked before the object is read again, the loop's bound included.
    for (size_t i = 0; !(alive && !alive->object) && i < go.components_.size(); ++i) {
        if (!go.ActiveInHierarchy() || go.IsDestroying()) return;
        Component* c = go.components_[i].get();
        if (c->IsDestroying()) continue;
        auto& st = c->Engine();
        if (st.awoken && !(st.hooks & kHookOnEnable)) {
            if (!st.enabledCalled && c->IsEnabled()) EnableComponent(*c);
            continue;
        }
        if (!alive) alive = go.Token();
        if (!st.awoken) {
            st.awoken = true;
            Guarded([&] { c->Awake(); });
            if (!alive->object) return;
            if (i >= go.components_.size() || go.components_[i].get() != c) continue;
        }
        if (go.ActiveInHierarchy() && c->IsEnabled() && !st.enabledCalled && !c->IsDestroying()) EnableComponent(*c);
    }
}

void World::Deactivate(GameObject& root) {
    PassScope pass(*this);
    std::vector<GameObject*>& order = BeginPass();
    const size_t mark = destroyedInPass_.size();
    CollectAll(&root, order);
    DisableInactive(order, mark);
}

void World::DisableInactive(const std::vector<GameObject*>& objects, size_t mark) {
    for (size_t k = 0; k < objects.size(); ++k) {
        GameObject* go = objects[k];
        if (DestroyedSince(go, mark) || go->ActiveInHierarchy()) continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->Engine().enabledCalled) DisableComponent(*c);
            if (DestroyedSince(go, mark)) break;
        }
    }
}

void World::RefreshActivation(GameObject& go, bool parentActive) {
    // Most switches of started objects run no game code: one pass over the flat list does them.
    if (activationHold_ == 0 && !go.IsAsset() && !go.IsDestroying() && go.SwitchQuietly(parentActive)) return;
    PassScope pass(*this);
    // The objects whose flag changed, in hierarchy order: when the root became active these are
    // all the active objects below it; when it became inactive, all that were active.
    std::vector<GameObject*>& changed = BeginPass();
    const size_t mark = destroyedInPass_.size();
    go.RefreshActiveFlat(parentActive, changed);
    if (changed.empty()) return;
    if (!go.ActiveInHierarchy()) {
        DisableInactive(changed, mark);
        return;
    }
    if (go.IsAsset() || go.IsDestroying()) return;
    if (activationHold_ > 0) {
        heldActivations_.emplace_back(&go);
        return;
    }
    for (size_t i = 0; i < changed.size(); ++i)
        if (!DestroyedSince(changed[i], mark)) RunActivationHooks(*changed[i]);
}

void World::EnableComponent(Component& c) {
    auto& st = c.Engine();
    if (st.enabledCalled) return;
    st.enabledCalled = true;
    if (st.hooks & kHookOnEnable) {
        TokenPtr alive = c.Token();  // OnEnable may destroy the component at once
        Guarded([&] { c.OnEnable(); });
        if (!alive->object || !st.enabledCalled) return;  // destroyed or disabled again inside OnEnable
    }
    if (st.started) AddToLists(c);
    else QueueStart(c);
}

void World::DisableComponent(Component& c) {
    auto& st = c.Engine();
    if (!st.enabledCalled) return;
    st.enabledCalled = false;
    RemoveFromLists(c);
    // Only behaviours own routines; most have none, and the scan covers every routine.
    if (st.routines > 0) StopRoutines(static_cast<Behaviour&>(c));
    if (st.hooks & kHookOnDisable) Guarded([&] { c.OnDisable(); });
}

void World::QueueStart(Component& c) {
    auto& st = c.Engine();
    if (st.started || st.startQueued) return;
    st.startQueued = true;
    startQueue_.emplace_back(&c);
}

void World::RunStarts() {
    for (int round = 0; round < 16 && !startQueue_.empty(); ++round) {
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& ref : queue) {
            Component* c = ref.Get();
            if (!c) continue;
            auto& st = c->Engine();
            st.startQueued = false;
            if (st.started || !st.enabledCalled || c->IsDestroying()) continue;
            st.started = true;
            Guarded([&] { c->Start(); });
            if (ref && st.enabledCalled) AddToLists(*c);
        }
    }
}

void World::ScheduleDestroy(Object* obj, float delay) {
    bool isObject = dynamic_cast<GameObject*>(obj) != nullptr;
    destroyQueue_.push_back(PendingDestroy{obj->Token(), time_.time + std::max(0.0f, delay), isObject});
}

void World::RunDeferredDestroys() {
    if (destroyQueue_.empty()) return;
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& p : queue) {
        Object* obj = p.token->object;
        if (!obj) continue;
        if (p.due > time_.time + 1e-9) {
            destroyQueue_.push_back(p);
            continue;
        }
        if (p.isObject) DestroyObjectNow(static_cast<GameObject*>(obj));
        else DestroyComponentNow(static_cast<Component*>(obj));
    }
}

void World::DestroyObjectNow(GameObject* root) {
    if (!root || root->IsDestroying()) return;
    std::vector<GameObject*> subtree;
    // Children already being destroyed by an outer call stay alive until that call ends; they
    // must not keep pointing at a parent freed here.
    std::vector<GameObject*> foreign;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (go->IsDestroying()) {
            if (go != root) foreign.push_back(go);
            continue;
        }
        subtree.push_back(go);
        for (Transform* c : go->transform().children_) stack.push_back(&c->gameObject());
    }
    // The flat lists that reach these objects are stale from here: a hook that switches an
    // ancestor (or an object of the subtree) takes the general passes, which skip them.
    root->InvalidatePlans();
    for (GameObject* go : subtree) {
        go->destroying_ = true;
        go->InvalidateOwnPlan();
    }
    // Disable hooks first (as on deactivation), then destroy hooks, then free.
    for (GameObject* go : subtree)
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->Engine().enabledCalled) DisableComponent(*c);
        }
    for (GameObject* go : subtree) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            c->destroying_ = true;
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                StopRoutines(*b);
                CancelInvokes(*b, {});
            }
            if (c->Engine().awoken) Guarded([&] { c->OnDestroy(); });
        }
        for (size_t m = 0; m < modules_.size(); ++m) Guarded([&] { modules_[m]->OnObjectDestroyed(*go); });
    }
    Transform& t = root->transform();
    if (t.parent_) t.parent_->gameObject().InvalidatePlans();
    t.Unlink();
    for (GameObject* go : foreign)
        if (go->transform().parent_) {
            go->transform().parent_->gameObject().InvalidatePlans();
            go->transform().Unlink();
        }
    if (passDepth_ > 0) destroyedInPass_.insert(destroyedInPass_.end(), subtree.begin(), subtree.end());
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* go = *it;
        for (auto& c : go->components_) RemoveFromLists(*c);
        Unregister(go);
        go->transform().children_.clear();
        delete go;
    }
}

void World::DestroyComponentNow(Component* c) {
    if (!c || c->IsDestroying()) return;
    GameObject& go = c->gameObject();
    go.InvalidatePlans();
    if (c->Engine().enabledCalled) DisableComponent(*c);
    c->destroying_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        StopRoutines(*b);
        CancelInvokes(*b, {});
    }
    if (c->Engine().awoken) Guarded([&] { c->OnDestroy(); });
    RemoveFromLists(*c);
    auto it = std::find_if(go.components_.begin(), go.components_.end(), [c](auto& p) { return p.get() == c; });
    if (it != go.components_.end()) go.components_.erase(it);
    GameObject::ComponentsChanged();
    go.InvalidatePlans();
}

// ---------------------------------------------------------------------------------------------
// Application notifications.

void World::SetApplicationPause(bool paused) {
    for (GameObject* go : AllSceneObjects(false))
        for (size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (c->Engine().awoken) Guarded([&] { c->OnApplicationPause(paused); });
        }
}

void World::SetApplicationFocus(bool focused) {
    for (GameObject* go : AllSceneObjects(false))
        for (size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (c->Engine().awoken) Guarded([&] { c->OnApplicationFocus(focused); });
        }
}

void World::NotifyQuit() {
    for (GameObject* go : AllSceneObjects(false))
        for (size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (c->Engine().awoken) Guarded([&] { c->OnApplicationQuit(); });
        }
}

}  // namespace engine
