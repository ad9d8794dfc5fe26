#pragma once
#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Behaviour;
class SceneManager;

// Points in the frame where engine areas (physics, animation, input, rendering) do their work.
enum class FramePhase {
    FrameBegin,          // before anything else: input state for the new frame
    FixedAfterUpdate,    // in each physics step, after the physics-step hooks (animation in physics mode)
    FixedSimulate,       // in each physics step: simulation, then contact and trigger callbacks
    AfterUpdate,         // after frame updates and routines (animation)
    AfterLateUpdate,     // after late updates (cameras, rendering)
    FrameEnd,            // after end-of-frame routines, before deferred destroys
};

// An engine area that takes part in the frame. One instance per World, made on first use.
class WorldModule {
public:
    virtual ~WorldModule() = default;
    virtual void OnPhase(FramePhase /*phase*/) {}
    // A game object is being destroyed (its components are still attached).
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
};

struct WorldSettings {
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    uint32_t randomSeed = 12345;
};

struct TimeState {
    double time = 0, fixedTime = 0, unscaledTime = 0, levelLoadTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, smoothDeltaTime = 0;
    float fixedDeltaTime = 0.02f, maximumDeltaTime = 1.0f / 3.0f, timeScale = 1.0f;
    double fixedAccumulator = 0;
    long long frameCount = 0, fixedStepCount = 0;
    bool inFixedStep = false;
};

struct FrameStats {
    long long frames = 0, physicsSteps = 0;
};

// The running engine: owns every object, the clock, the frame loop, the routines and the scenes.
// Exactly one World is current at a time (tests make one per test).
class World {
public:
    explicit World(WorldSettings settings = {}, std::unique_ptr<IClock> clock = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Inline: the object model asks for it on every switch and re-parent.
    static World& Current() {
        if (!current_) NoWorld();
        return *current_;
    }
    static bool Exists();

    // Runs one frame; `realDeltaSeconds` is the wall time since the previous frame (the headless
    // driver passes the frame time it was asked for and advances the manual clock by it).
    void Frame(float realDeltaSeconds);
    bool InFrame() const { return inFrame_; }

    TimeState& Time() { return time_; }
    IClock& Clock() { return *clock_; }
    ManualClock* ManualClockOrNull() { return manualClock_; }
    const FrameStats& Stats() const { return stats_; }
    SceneManager& Scenes() { return *scenes_; }

    template <class M>
    M& Module() {
        auto it = moduleIndex_.find(typeid(M));
        if (it != moduleIndex_.end()) return static_cast<M&>(*modules_[it->second]);
        // Construct before indexing: a module's constructor may ask for other modules.
        auto made = std::make_unique<M>();
        M& module = *made;
        moduleIndex_.emplace(typeid(M), modules_.size());
        modules_.push_back(std::move(made));
        return module;
    }
    template <class M>
    M* FindModule() {
        auto it = moduleIndex_.find(typeid(M));
        return it == moduleIndex_.end() ? nullptr : static_cast<M*>(modules_[it->second].get());
    }

    // Application notifications, delivered to every component of every active object.
    void SetApplicationPause(bool paused);
    void SetApplicationFocus(bool focused);
    void NotifyQuit();

    size_t LiveObjectCount() const { return objects_.size() - vacantObjectSlots_; }
    // The live components on the list of one per-frame hook (kHookUpdate, kHookFixedUpdate or
    // kHookLateUpdate): only classes that override the hook are put there.
    size_t ScheduledCount(uint32_t hook) const;
    const std::vector<GameObject*>& AllObjects() const { return objects_; }

    // While held, activation hooks of newly made objects wait until the hold ends; scene builders
    // use it so that fields can be set before the creation hooks run.
    void HoldActivation();
    void ReleaseActivation();

    // ---- internal: used by the object model ----
    void Register(GameObject* go);
    void Unregister(GameObject* go);
    void Activate(GameObject& go);     // runs creation/enable hooks on the subtree that became active
    void Deactivate(GameObject& go);   // runs disable hooks on the subtree that became inactive
    // SetActive in one walk: updates the flags below `go` and runs the hooks of the objects whose
    // flag changed.
    void RefreshActivation(GameObject& go, bool parentActive);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void ScheduleDestroy(Object* obj, float delay);
    void QueueStart(Component& c);

    // Routines.
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Behaviour& owner);
    int RoutineCount(const Behaviour& owner) const;
    bool IsRoutineRunning(uint64_t id) const;
    void SetRoutineWait(RoutineRecord* record, detail::WaitKind kind, double seconds, std::function<bool()> pred, uint64_t waitFor);

    // Named delayed calls.
    void AddInvoke(Behaviour& owner, std::string name, float delay, float rate);
    void CancelInvokes(const Behaviour& owner, std::string_view name);
    bool HasInvoke(const Behaviour& owner, std::string_view name) const;

private:
    friend class GameObject;  // switches objects without game code through the lists below
    struct UpdateList {
        std::vector<Component*> items;
        bool dirty = false;
        size_t holes = 0;  // removed entries not yet compacted away
    };
    struct PendingDestroy {
        TokenPtr token;
        double due;
        bool isObject;
    };
    struct Invocation {
        TokenPtr owner;
        std::string name;
        double due;
        float rate;  // < 0: once
        bool cancelled = false;
    };

    void RunStarts();
    void RunList(int which);
    void CompactList(int which);
    // Inline: switching a pooled hierarchy calls these once per component.
    void AddToLists(Component& c);
    void RemoveFromLists(Component& c);
    void RunFixedSteps();
    void RunRoutines(detail::WaitKind pass);
    void RunInvokes();
    void RunDeferredDestroys();
    void CompactObjects();
    void ResumeRoutine(RoutineRecord& r);
    void CompactRoutines();
    void DestroyRecord(RoutineRecord& r);
    void Phase(FramePhase p);
    void ActivateSubtree(GameObject& go);
    void RunActivationHooks(GameObject& go);
    // Activation passes collect raw pointers into reused buffers (no allocation, no handles); an
    // object destroyed at once during a pass is listed so the pass skips it.
    std::vector<GameObject*>& BeginPass();
    void EndPass();
    // Ends the activation pass begun in its scope, however the scope is left.
    struct PassScope {
        explicit PassScope(World& w) : world(w) {}
        ~PassScope() { world.EndPass(); }
        World& world;
    };
    bool DestroyedSince(const GameObject* go, size_t mark) const;
    void DisableInactive(const std::vector<GameObject*>& objects, size_t mark);

    [[noreturn]] static void NoWorld();
    static World* current_;

    WorldSettings settings_;
    std::unique_ptr<IClock> clock_;
    ManualClock* manualClock_ = nullptr;
    double lastClock_ = 0;
    TimeState time_;
    FrameStats stats_;
    bool inFrame_ = false;

    std::vector<GameObject*> objects_;
    size_t vacantObjectSlots_ = 0;  // null entries left by destroyed objects
    UpdateList lists_[3];
    int iterating_[3] = {0, 0, 0};
    std::vector<Ref<Component>> startQueue_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Invocation> invokes_;
    int activationHold_ = 0;
    std::vector<std::unique_ptr<std::vector<GameObject*>>> passBuffers_;
    int passDepth_ = 0;
    std::vector<const GameObject*> destroyedInPass_;
    std::vector<Ref<GameObject>> heldActivations_;

    std::vector<std::unique_ptr<RoutineRecord>> routines_;
    uint64_t nextRoutineId_ = 1;
    int routinePassDepth_ = 0;
    detail::WaitKind routinePassKind_ = detail::WaitKind::None;

    std::vector<std::unique_ptr<WorldModule>> modules_;
    std::unordered_map<std::type_index, size_t> moduleIndex_;
    std::unique_ptr<SceneManager> scenes_;
};

// Only the lists of the hooks the class overrides are visited (most override one or none).
inline void World::AddToLists(Component& c) {
    auto& st = c.Engine();
    for (uint32_t m = st.hooks & (kHookUpdate | kHookFixedUpdate | kHookLateUpdate); m; m &= m - 1) {
        const int i = std::countr_zero(m);
        if (st.listIndex[i] >= 0) continue;
        st.listIndex[i] = static_cast<int>(lists_[i].items.size());
        lists_[i].items.push_back(&c);
    }
}

inline void World::RemoveFromLists(Component& c) {
    auto& st = c.Engine();
    for (uint32_t m = st.hooks & (kHookUpdate | kHookFixedUpdate | kHookLateUpdate); m; m &= m - 1) {
        const int i = std::countr_zero(m);
        if (st.listIndex[i] < 0) continue;
        UpdateList& list = lists_[i];
        list.items[st.listIndex[i]] = nullptr;
        list.dirty = true;
        st.listIndex[i] = -1;
        // Compacting walks the whole list: do it once holes are half of it (amortised O(1) per
        // removal), else at the end of the list's next run.
        ++list.holes;
        if (iterating_[i] == 0 && list.holes * 2 > list.items.size()) CompactList(i);
    }
}

}  // namespace engine
