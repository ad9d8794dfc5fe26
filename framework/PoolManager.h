#pragma once
#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "framework/IInitable.h"
#include "framework/PoolEventProcessor.h"
#include "framework/PoolInUseTable.h"
#include "framework/SlowUpdateProc.h"

// The scene's pool of reusable objects, one pool per template name. Objects are copied from a
// template once and then handed out and taken back; between uses the pool owns them (inactive,
// under "<template name>_Pool" below the manager, at the world origin). Main thread only.
class PoolManager : public engine::Behaviour,
                    public engine::SceneInstance<PoolManager, engine::Registration::FirstWins, engine::WhenMissing::Throw> {
public:
    // Failures reported to the caller: "Prefab based objects are only allowed", "No such pool named
    // <name>". Instance() without a manager raises engine::NotInitialized.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // One per pool.
    struct PoolConfig {
        engine::Ref<engine::GameObject> Prefab;  // the template copied; its name is the pool name
        int InitialCount = 2;
        int MaximumCount = 100;
        // The dynamic type of each IInitable component of the template, one entry per component,
        // in component order.
        std::vector<std::type_index> InitableComponents;
        engine::Ref<engine::GameObject> Wrapper;  // holder of the vacant objects
        int ItemsInUse = 0;
    };
    using VacantList = std::vector<engine::Ref<engine::GameObject>>;
    // A background refill request; points at the pool's own vacant list and config.
    struct PoolFillRequest {
        VacantList* VacantObjects = nullptr;
        PoolConfig* Config = nullptr;
        int ToFillCount = 0;
    };

    PoolManager() = default;
    PoolManager(const PoolManager&) = delete;  // a scene manager, never part of a template
    PoolManager& operator=(const PoolManager&) = delete;

    // The older name of IsInitialized().
    static bool HasInstance() { return IsInitialized(); }

    // Creates the template's pool (initialCount objects) unless a pool of its name exists. Only
    // templates are pooled: an object that is not in the asset space, or whose name carries the
    // copy mark "(Clone)", is refused with "Prefab based objects are only allowed".
    void InitPoolingPrefab(engine::GameObject* prefab, int initialCount);
    void InitPoolingPrefab(engine::Component* prefabComponent, int initialCount);
    // Creates the pool described by the record (the caller filled it).
    void InitCustomConfig(const PoolConfig& config);

    // Creates the pool when needed (2 objects) and hands out an object, at the origin with no
    // rotation or at the given pose.
    engine::GameObject* GetFromPool(engine::GameObject* prefab);
    engine::GameObject* GetFromPool(engine::GameObject* prefab, const engine::Vector3& position,
                                    const engine::Quaternion& rotation);
    // By a component of the template; returns the handed-out object's component of that type.
    template <std::derived_from<engine::Component> T>
    T* GetFromPool(T* prefabComponent);
    template <std::derived_from<engine::Component> T>
    T* GetFromPool(T* prefabComponent, const engine::Vector3& position, const engine::Quaternion& rotation);
    // By the template object; its component T (null, and nothing handed out, when it has none).
    template <class T>
    T* GetFromPool(engine::GameObject* prefab);
    template <class T>
    T* GetFromPool(engine::GameObject* prefab, const engine::Vector3& position, const engine::Quaternion& rotation);

    // Hands out an object of an existing pool; throws Error("No such pool named " + name) when
    // there is no such pool, or when it is empty and cannot grow.
    engine::GameObject* GetFromPoolNotInitable(const std::string& name, const engine::Vector3& position,
                                               const engine::Quaternion& rotation);
    template <class T>
    T* GetFromPoolNotInitable(const std::string& name, const engine::Vector3& position,
                              const engine::Quaternion& rotation);

    // Takes a handed-out object back. For any other object: false for none, true when it already
    // lies under the manager (vacant), false for a foreign object (the caller keeps it).
    [[nodiscard]] bool ReturnToPool(engine::GameObject* object);
    [[nodiscard]] bool ReturnToPool(engine::Component* component);
    // Takes the object back after `delay` seconds of scaled time, unless that use has ended by
    // then. False, and nothing scheduled, when the object is not handed out.
    [[nodiscard]] bool ReturnToPoolWithDelay(engine::GameObject* object, float delay);
    [[nodiscard]] bool ReturnToPoolWithDelay(engine::Component* component, float delay);
    // A one-shot callback run just before the object's next return (newest first). False for
    // none or an object that is not handed out.
    bool AddBeforeReturnEvent(engine::GameObject* object, PoolEventProcessor::PoolEvent callback);
    bool AddBeforeReturnEvent(engine::Component* component, PoolEventProcessor::PoolEvent callback);

    // The template of a handed-out object; null for any other object.
    engine::GameObject* PrefabOf(const engine::GameObject* object) const;
    const PoolConfig* GetConfig(const std::string& name) const;
    const PoolConfig* GetConfig(const engine::GameObject* prefab) const;
    // Writes the T components of the handed-out objects (those that have one) in handing-out
    // order, up to the span's length; returns how many were written.
    template <class T>
    int GetItemInUse(std::span<T*> out) const;

    // The debug report text: per object recorded while IsDebug, "<taking time> <name> (GameObject)\n".
    std::string DebugReport() const;
    size_t PendingFillRequests() const { return fillRequests.size(); }

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    bool IsDebug = false;  // scene setting: record taking times and report every 10 s
    std::vector<engine::Ref<engine::GameObject>> DebugArray;
    int TotalItemsCount() const { return totalItemsCount; }  // objects created so far, all pools; never decreases
    int ItemInUseCount() const { return itemInUseCount; }    // objects handed out and not yet returned, all pools

private:
    int totalItemsCount = 0;
    int itemInUseCount = 0;
    struct Pool {
        std::string name;
        PoolConfig config;
        VacantList vacant;  // the last entry is handed out next
    };
    // One handed-out object.
    struct InUse {
        engine::Ref<engine::GameObject> object;
        Pool* pool = nullptr;
        uint64_t use = 0;  // serial of this hand-out; a delayed return belongs to one use
        float takenAt = -1;  // time since level load when handed out, while IsDebug
        bool returning = false;
        bool hasEvents = false;  // a before-return callback was registered for this use
    };
    struct Active {
        uint64_t use;
        int id;  // key into itemsInUse
    };

    engine::GameObject* Take(Pool& pool, const engine::Vector3& position, const engine::Quaternion& rotation);
    engine::GameObject* InitObject(PoolConfig& config);
    int CompleteRequest(PoolFillRequest& request);
    void AutoFillSlowUpdate();
    void DebugSlowUpdate();
    void RemoveActive(uint64_t use);
    void Park(engine::GameObject& object, Pool& pool, engine::Ref<engine::GameObject>& handle);
    engine::Routine ReturnAfter(engine::Ref<engine::GameObject> object, uint64_t use, float delay);
    static void CallInitables(engine::GameObject& object, const PoolConfig& config, void (IInitable::*hook)());

    std::unordered_map<std::string, Pool> storage;  // node-based: pools never move
    PoolInUseTable<InUse> itemsInUse;               // by instance id; a take allocates nothing
    std::vector<Active> activeItems;                // handing-out order (ascending use)
    std::vector<PoolFillRequest> fillRequests;
    PoolEventProcessor eventProcessor;
    SlowUpdateProc slowUpdateProc;
    SlowUpdateProc autoFillUpdateProc;
    uint64_t nextUse = 1;
};

template <std::derived_from<engine::Component> T>
T* PoolManager::GetFromPool(T* prefabComponent) {
    return GetFromPool(prefabComponent, engine::Vector3::Zero(), engine::Quaternion::Identity());
}

template <std::derived_from<engine::Component> T>
T* PoolManager::GetFromPool(T* prefabComponent, const engine::Vector3& position, const engine::Quaternion& rotation) {
    if (!prefabComponent) return nullptr;
    engine::GameObject* object = GetFromPool(&prefabComponent->gameObject(), position, rotation);
    return object ? object->template GetComponent<T>() : nullptr;
}

template <class T>
T* PoolManager::GetFromPool(engine::GameObject* prefab) {
    return GetFromPool<T>(prefab, engine::Vector3::Zero(), engine::Quaternion::Identity());
}

template <class T>
T* PoolManager::GetFromPool(engine::GameObject* prefab, const engine::Vector3& position, const engine::Quaternion& rotation) {
    if (!prefab || !prefab->template GetComponent<T>()) return nullptr;
    engine::GameObject* object = GetFromPool(prefab, position, rotation);
    return object ? object->template GetComponent<T>() : nullptr;
}

template <class T>
T* PoolManager::GetFromPoolNotInitable(const std::string& name, const engine::Vector3& position,
                                       const engine::Quaternion& rotation) {
    engine::GameObject* object = GetFromPoolNotInitable(name, position, rotation);
    return object ? object->template GetComponent<T>() : nullptr;
}

template <class T>
int PoolManager::GetItemInUse(std::span<T*> out) const {
    int written = 0;
    for (const Active& a : activeItems) {
        if (static_cast<size_t>(written) >= out.size()) break;
        const InUse* record = itemsInUse.Find(a.id);
        engine::GameObject* object = record ? record->object.Get() : nullptr;
        if (!object) continue;
        if (T* c = object->template GetComponent<T>()) out[written++] = c;
    }
    return written;
}
