#include "framework/PoolManager.h"

#include <algorithm>
#include <charconv>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/GameManager.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

namespace {

constexpr int kDefaultInitialCount = 2;
constexpr int kRefillCount = 3;
constexpr float kDebugPeriod = 10.0f;
constexpr float kRefillPeriod = 0.6f;

// Templates live in the asset space; a scene object, or a copy (the engine marks copies with
// "(Clone)"), is not a template.
bool IsPrefabBased(const GameObject& object) {
    return object.IsAsset() && object.Name().find("(Clone)") == std::string::npos;
}

std::string ShortFloat(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace

// ---- instance and lifecycle ----

void PoolManager::Awake() {
    RegisterInstance();
    slowUpdateProc = SlowUpdateProc([this] { DebugSlowUpdate(); }, kDebugPeriod);
    autoFillUpdateProc = SlowUpdateProc([this] { AutoFillSlowUpdate(); }, kRefillPeriod);
}

void PoolManager::OnDestroy() { UnregisterInstance(); }

void PoolManager::FixedUpdate() {
    slowUpdateProc.ProceedOnFixedUpdate();
    autoFillUpdateProc.ProceedOnFixedUpdate();
}

// ---- creating pools ----

void PoolManager::InitPoolingPrefab(GameObject* prefab, int initialCount) {
    if (!prefab) throw std::invalid_argument("PoolManager: no template given");
    if (storage.contains(prefab->Name())) return;
    if (!IsPrefabBased(*prefab)) throw Error("Prefab based objects are only allowed");
    PoolConfig config;
    config.Prefab = Ref<GameObject>(prefab);
    config.InitialCount = initialCount;
    for (size_t i = 0; i < prefab->ComponentCount(); ++i) {
        engine::Component* c = prefab->ComponentAt(i);
        if (dynamic_cast<IInitable*>(c)) config.InitableComponents.emplace_back(typeid(*c));
    }
    InitCustomConfig(config);
}

void PoolManager::InitPoolingPrefab(engine::Component* prefabComponent, int initialCount) {
    InitPoolingPrefab(prefabComponent ? &prefabComponent->gameObject() : nullptr, initialCount);
}

void PoolManager::InitCustomConfig(const PoolConfig& config) {
    GameObject* prefab = config.Prefab.Get();
    if (!prefab) throw std::invalid_argument("PoolManager: the pool config has no template");
    const std::string& name = prefab->Name();
    if (storage.contains(name)) throw Error("A pool named " + name + " already exists");

    GameObject* wrapper = GameObject::Create(name + "_Pool", &transform());
    wrapper->transform().SetPosition(Vector3::Zero());
    Pool& pool = storage[name];
    pool.name = name;
    pool.config = config;
    pool.config.Wrapper = Ref<GameObject>(wrapper);
    const int count = std::max(0, config.InitialCount);
    pool.vacant.reserve(count);
    for (int i = 0; i < count; ++i)
        if (GameObject* object = InitObject(pool.config)) pool.vacant.emplace_back(object);
}

GameObject* PoolManager::InitObject(PoolConfig& config) {
    GameObject* prefab = config.Prefab.Get();
    if (!prefab) return nullptr;
    GameObject* wrapper = config.Wrapper.Get();
    // Copied active or inactive as the template is, so the copy's creation hooks run first.
    GameObject* copy = engine::Instantiate(*prefab, wrapper ? &wrapper->transform() : nullptr);
    if (!copy) return nullptr;
    copy->transform().SetPosition(Vector3::Zero());
    copy->SetActive(false);
    ++totalItemsCount;
    return copy;
}

int PoolManager::CompleteRequest(PoolFillRequest& request) {
    PoolConfig& config = *request.Config;
    if (config.ItemsInUse >= config.MaximumCount) {
        const GameObject* prefab = config.Prefab.Get();
        engine::Log::Warning("PoolManager: pool, named " + (prefab ? prefab->Name() : std::string()) +
                             " exceed maximum object count " + std::to_string(config.MaximumCount));
        return 0;
    }
    const int vacant = static_cast<int>(request.VacantObjects->size());
    const int target = std::min(config.MaximumCount, config.ItemsInUse + vacant + 1);
    if (target - config.ItemsInUse - vacant < 1) return 0;  // the pool holds its maximum already
    GameObject* object = InitObject(config);
    if (!object) return 0;
    request.VacantObjects->emplace_back(object);
    return 1;
}

void PoolManager::AutoFillSlowUpdate() {
    // One object per period for the whole manager, first come first served. A request whose pool
    // can no longer grow (its objects never decrease) is passed over, so it does not hold back
    // the pools behind it; it stays queued and keeps its warning. Each pool is tried once.
    std::vector<const PoolConfig*> tried;
    for (size_t i = 0; i < fillRequests.size(); ++i) {
        PoolFillRequest& request = fillRequests[i];
        if (std::find(tried.begin(), tried.end(), request.Config) != tried.end()) continue;
        const int made = CompleteRequest(request);
        if (made == 0) {
            tried.push_back(request.Config);
            continue;
        }
        request.ToFillCount -= made;
        if (request.ToFillCount <= 0) fillRequests.erase(fillRequests.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// ---- handing out ----

GameObject* PoolManager::GetFromPool(GameObject* prefab) {
    return GetFromPool(prefab, Vector3::Zero(), Quaternion::Identity());
}

GameObject* PoolManager::GetFromPool(GameObject* prefab, const Vector3& position, const Quaternion& rotation) {
    if (!prefab) throw std::invalid_argument("PoolManager: no template given");
    auto it = storage.find(prefab->Name());  // one lookup once the pool exists
    if (it == storage.end()) {
        InitPoolingPrefab(prefab, kDefaultInitialCount);
        it = storage.find(prefab->Name());
    }
    return Take(it->second, position, rotation);
}

GameObject* PoolManager::GetFromPoolNotInitable(const std::string& name, const Vector3& position,
                                                const Quaternion& rotation) {
    auto it = storage.find(name);
    if (it == storage.end()) throw Error("No such pool named " + name);
    return Take(it->second, position, rotation);
}

GameObject* PoolManager::Take(Pool& pool, const Vector3& position, const Quaternion& rotation) {
    VacantList& vacant = pool.vacant;
    // A vacant object destroyed by other code is gone for good.
    while (!vacant.empty() && !vacant.back()) vacant.pop_back();
    if (vacant.empty()) {
        PoolFillRequest once{&vacant, &pool.config, 1};
        CompleteRequest(once);
    }
    if (vacant.empty()) throw Error("No such pool named " + pool.name);

    GameObject* object = vacant.back().Get();
    engine::Transform& t = object->transform();
    t.SetParentAndPose(nullptr, position, rotation);

    const uint64_t use = nextUse++;
    const int id = object->InstanceId();
    InUse& record = itemsInUse.Insert(id);  // its address holds while hooks take other objects
    record.object.Swap(vacant.back());      // the vacant entry is dropped below: no handle copy
    record.pool = &pool;
    record.use = use;
    record.takenAt = IsDebug ? engine::Time::TimeSinceLevelLoad() : -1.0f;
    record.returning = false;
    record.hasEvents = false;
    const Ref<GameObject>& handle = record.object;
    activeItems.push_back(Active{use, id});

    vacant.pop_back();
    // One request every time the list runs dry, even while an earlier one is queued.
    if (vacant.empty()) fillRequests.push_back(PoolFillRequest{&vacant, &pool.config, kRefillCount});

    ++pool.config.ItemsInUse;
    ++itemInUseCount;  // before the hooks, which may return the object at once
    object->SetActive(true);
    if (!handle) return nullptr;  // destroyed by its own enable hooks
    try {
        CallInitables(*object, pool.config, &IInitable::Init);
    } catch (...) {
        // Nothing is handed out when a hook fails: the object goes back and the error to the caller.
        if (GameObject* o = handle.Get()) (void)ReturnToPool(o);  // handed out just now: it goes back
        throw;
    }
    return handle.Get();
}

void PoolManager::CallInitables(GameObject& object, const PoolConfig& config, void (IInitable::*hook)()) {
    const auto& types = config.InitableComponents;
    for (size_t i = 0; i < types.size(); ++i) {
        // A type listed for two components is served once: each component's hook runs once.
        if (std::find(types.begin(), types.begin() + static_cast<std::ptrdiff_t>(i), types[i]) !=
            types.begin() + static_cast<std::ptrdiff_t>(i))
            continue;
        for (size_t k = 0; k < object.ComponentCount(); ++k) {
            engine::Component* c = object.ComponentAt(k);
            if (std::type_index(typeid(*c)) != types[i]) continue;
            if (auto* initable = dynamic_cast<IInitable*>(c)) (initable->*hook)();
        }
    }
}

// ---- taking back ----

bool PoolManager::ReturnToPool(engine::Component* component) {
    return ReturnToPool(component ? &component->gameObject() : nullptr);
}

bool PoolManager::ReturnToPool(GameObject* object) {
    if (!object) return false;
    const int id = object->InstanceId();
    InUse* found = itemsInUse.Find(id);
    if (!found) return object->transform().IsChildOf(transform());
    InUse& record = *found;  // holds while callbacks and hooks take or return other objects
    if (record.returning) return true;  // a before-return callback returned it again
    record.returning = true;

    if (record.hasEvents) eventProcessor.InvokeBeforeReturnToPoolEvents(object);
    const Ref<GameObject>& alive = record.object;  // a callback may have destroyed it
    Pool& pool = *record.pool;
    const uint64_t use = record.use;
    bool finished = false;
    auto finish = [&] {
        if (finished) return;
        finished = true;
        RemoveActive(use);
        if (GameObject* o = alive.Get()) Park(*o, pool, record.object);
        itemsInUse.Erase(id);
        --itemInUseCount;
    };

    if (alive) object->SetActive(false);
    --pool.config.ItemsInUse;
    try {
        if (GameObject* o = alive.Get()) CallInitables(*o, pool.config, &IInitable::DeInit);
    } catch (...) {
        // The return completes; the hook's error goes to the caller.
        finish();
        throw;
    }
    finish();
    return true;
}

void PoolManager::RemoveActive(uint64_t use) {
    auto it = std::lower_bound(activeItems.begin(), activeItems.end(), use,
                               [](const Active& a, uint64_t u) { return a.use < u; });
    if (it != activeItems.end() && it->use == use) activeItems.erase(it);
}

void PoolManager::Park(GameObject& object, Pool& pool, Ref<GameObject>& handle) {
    pool.vacant.emplace_back().Swap(handle);  // the record's handle moves over: no copy
    GameObject* wrapper = pool.config.Wrapper.Get();
    engine::Transform& t = object.transform();
    // At the holder's origin, keeping its world rotation and scale.
    t.SetParentAndPosition(wrapper ? &wrapper->transform() : nullptr, Vector3::Zero());
}

bool PoolManager::ReturnToPoolWithDelay(engine::Component* component, float delay) {
    return ReturnToPoolWithDelay(component ? &component->gameObject() : nullptr, delay);
}

bool PoolManager::ReturnToPoolWithDelay(GameObject* object, float delay) {
    if (!object) return false;
    const InUse* record = itemsInUse.Find(object->InstanceId());
    if (!record || record->returning) return false;
    return static_cast<bool>(StartCoroutine(ReturnAfter(Ref<GameObject>(object), record->use, delay)));
}

engine::Routine PoolManager::ReturnAfter(Ref<GameObject> object, uint64_t use, float delay) {
    co_await engine::WaitForSeconds{delay};
    GameObject* o = object.Get();
    if (!o) co_return;
    // Only the use this return was scheduled for: a later use of the object is left alone.
    const InUse* record = itemsInUse.Find(o->InstanceId());
    if (!record || record->use != use) co_return;
    (void)ReturnToPool(o);  // still handed out (checked above)
}

bool PoolManager::AddBeforeReturnEvent(engine::Component* component, PoolEventProcessor::PoolEvent callback) {
    return AddBeforeReturnEvent(component ? &component->gameObject() : nullptr, std::move(callback));
}

bool PoolManager::AddBeforeReturnEvent(GameObject* object, PoolEventProcessor::PoolEvent callback) {
    if (!object) return false;
    InUse* record = itemsInUse.Find(object->InstanceId());
    if (!record) return false;
    record->hasEvents = true;
    eventProcessor.AddBeforeReturnToPoolEvent(object, std::move(callback));
    return true;
}

// ---- queries ----

GameObject* PoolManager::PrefabOf(const GameObject* object) const {
    if (!object) return nullptr;
    const InUse* record = itemsInUse.Find(object->InstanceId());
    return record ? record->pool->config.Prefab.Get() : nullptr;
}

const PoolManager::PoolConfig* PoolManager::GetConfig(const std::string& name) const {
    auto it = storage.find(name);
    return it == storage.end() ? nullptr : &it->second.config;
}

const PoolManager::PoolConfig* PoolManager::GetConfig(const GameObject* prefab) const {
    return prefab ? GetConfig(prefab->Name()) : nullptr;
}

// ---- debug report ----

std::string PoolManager::DebugReport() const {
    std::string text;
    for (const Active& a : activeItems) {
        const InUse* record = itemsInUse.Find(a.id);
        if (!record || record->takenAt < 0 || !record->object) continue;
        text += ShortFloat(record->takenAt) + " " + record->object->Name() + " (GameObject)\n";
    }
    return text;
}

void PoolManager::DebugSlowUpdate() {
    if (!IsDebug) return;
    DebugArray.clear();
    for (const Active& a : activeItems) {
        const InUse* record = itemsInUse.Find(a.id);
        if (record && record->takenAt >= 0 && record->object) DebugArray.push_back(record->object);
    }
    if (GameManager::ShowDebugs) engine::Log::Info(DebugReport());
}
