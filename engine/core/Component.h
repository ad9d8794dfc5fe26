#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ComponentSlabs.h"
#include "engine/core/Messages.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;

// Which per-frame hooks a component class overrides; only those are put on the update lists.
// The animator reads the last two: root motion goes to the transform unless some component takes it.
enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookAnimatorMove = 1u << 3,
    kHookAnimatorIK = 1u << 4,
    // Engine bookkeeping: the class overrides OnEnable / OnDisable. Switching objects on and off
    // skips the call (and its guard) for components that do not.
    kHookOnEnable = 1u << 5,
    kHookOnDisable = 1u << 6,
    // The class overrides OnTransformParentChanged: re-parenting calls only those components.
    kHookParentChanged = 1u << 7,
};

// Anything attached to a game object. The hooks are called by the engine; a class overrides the
// ones it needs. Components are created through GameObject::AddComponent<T>() and copied with
// their object, so a component class must be copy-constructible to live in a template.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other) {}
    ~Component() override;

    // Heap components come from the component slabs (engine/core/ComponentSlabs.h), so the
    // behaviours a frame updates lie together; over-aligned classes use the global heap.
    static void* operator new(std::size_t size) { return detail::AllocateComponent(size); }
    static void operator delete(void* p, std::size_t size) noexcept { detail::FreeComponent(p, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align);  // the unsized form: not every compiler declares the sized one
    }

    GameObject& gameObject() const { return *gameObject_; }
    // On an object (a component is attached right after it is made).
    bool IsAttached() const { return gameObject_ != nullptr; }
    Transform& transform() const;

    // Convenience forwards to the owner object.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    const std::string& Name() const;
    bool CompareTag(std::string_view tag) const;

    // Behaviours can be switched off; other components are always enabled. Kept in the engine
    // state beside the hook bits, so switching an object reads it without a virtual call.
    bool IsEnabled() const { return engineState_.enabled; }
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // The explicit table of names this class answers (messages, clip events, delayed calls).
    virtual const MessageTable* Messages() const { return nullptr; }

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTransformParentChanged() {}
    // Physics callbacks, raised by the physics layer after each simulation step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    // Animation callbacks, raised by the animator.
    virtual void OnAnimatorMove() {}
    virtual void OnAnimatorIK(int /*layer*/) {}

    // Engine bookkeeping (not for game code).
    struct EngineState {
        uint32_t hooks = 0;
        bool awoken = false;
        bool started = false;
        bool startQueued = false;
        bool enabledCalled = false;  // OnEnable ran and OnDisable has not yet
        bool enabled = true;         // the behaviour's own switch (always on for other components)
        int listIndex[3] = {-1, -1, -1};
        int routines = 0;  // started routines not yet stopped (behaviours only)
        Component* (*cloner)(const Component&) = nullptr;
    };
    EngineState& Engine() { return engineState_; }

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    friend struct InstantiateAccess;
    GameObject* gameObject_ = nullptr;
    EngineState engineState_;
};

}  // namespace engine
