#include "engine/core/GameObject.h"

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

// The hierarchy below an object in depth-first order, self first; each entry knows where its
// subtree ends, so a walk can step over a subtree whose flags stay, and where its components lie
// in one flat list of the whole hierarchy's components (their engine state is read from there
// without going through each object).
struct GameObject::ActivationPlan {
    struct Node {
        GameObject* object;
        uint32_t end;
        uint32_t firstComponent;
        uint32_t endComponent;
    };
    std::vector<Node> nodes;
    std::vector<GameObject*> objects;  // the nodes' objects again, for the passes that read only them
    std::vector<Component*> components;
    bool valid = false;
    // Read from the hierarchy when the list is built (hook bits never change; destroys and
    // component changes make the list stale): whether switching may need game code.
    bool anyEnableHook = false, anyDisableHook = false, anyDestroying = false;
    bool allAwake = false;  // only ever turns true, so it is re-read while false
    // Every object below the first is switched on itself (a change of one makes the list stale),
    // so the whole list follows the first object's flag.
    bool allBelowOn = false;
};

namespace {
uint64_t componentsStamp = 0;
uint64_t layersStamp = 0;
uint64_t findableStamp = 0;
}  // namespace

uint64_t GameObject::ComponentsStamp() { return componentsStamp; }
uint64_t GameObject::LayersStamp() { return layersStamp; }
uint64_t GameObject::FindableStamp() { return findableStamp; }
void GameObject::FindablesChanged() { ++findableStamp; }
void GameObject::ComponentsChanged() {
    ++componentsStamp;
    ++findableStamp;
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    transform_.gameObject_ = this;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // Switching reads these with the header: the object's first cache line.
    static_assert(alignof(GameObject) == 64 && offsetof(GameObject, plan_) + sizeof(plan_) <= 64);
#pragma GCC diagnostic pop
}

GameObject::~GameObject() {
    components_.clear();
    transform_.Invalidate();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    World& w = World::Current();
    auto* go = new GameObject(std::move(name));
    go->sceneHandle_ = parent ? parent->gameObject().sceneHandle_ : w.Scenes().GetActiveScene().Handle();
    w.Register(go);
    if (parent) {
        go->transform_.LinkUnder(parent);
        parent->gameObject().InvalidatePlans();
    }
    go->activeInHierarchy_ = parent ? parent->gameObject().activeInHierarchy_ : true;
    if (go->activeInHierarchy_) w.Activate(*go);
    return go;
}

GameObject* GameObject::CreateAsset(std::string name) {
    auto* go = new GameObject(std::move(name));
    go->sceneHandle_ = SceneManager::kAssetScene;
    go->activeInHierarchy_ = true;
    World::Current().Register(go);
    return go;
}

GameObject* GameObject::Find(std::string_view name) {
    for (GameObject* go : AllSceneObjects(false))
        if (go->name_ == name) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : AllSceneObjects(false))
        if (go->tag_ == tag) out.push_back(go);
    return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* go : AllSceneObjects(false))
        if (go->tag_ == tag) return go;
    return nullptr;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    if (layer_ != layer) ++layersStamp;
    layer_ = layer;
}

bool GameObject::IsAsset() const { return sceneHandle_ == SceneManager::kAssetScene; }

Scene GameObject::GetScene() const { return Scene(sceneHandle_); }

// A child is active in the hierarchy only under an active parent, so when an object keeps its
// flag every flag below it stays too and the walk stops there.
void GameObject::RefreshActive(bool parentActive, std::vector<GameObject*>& changed) {
    bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    ++findableStamp;
    changed.push_back(this);
    for (Transform* c : transform_.children_) c->gameObject().RefreshActive(now, changed);
}

bool GameObject::RefreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return false;
    activeInHierarchy_ = now;
    ++findableStamp;
    for (Transform* c : transform_.children_) c->gameObject().RefreshActive(now);
    return true;
}

void GameObject::InvalidatePlans() {
    for (Transform* t = &transform_; t; t = t->parent_)
        if (ActivationPlan* p = t->gameObject_->plan_.get()) p->valid = false;
}

void GameObject::InvalidateOwnPlan() {
    if (plan_) plan_->valid = false;
}

GameObject::ActivationPlan& GameObject::Plan() {
    if (plan_ && plan_->valid) [[likely]]
        return *plan_;
    return BuildPlan();
}

GameObject::ActivationPlan& GameObject::BuildPlan() {
    if (!plan_) plan_ = std::make_unique<ActivationPlan>();
    ActivationPlan& plan = *plan_;
    plan.nodes.clear();
    plan.components.clear();
    auto append = [&plan](auto& self, GameObject* go) -> void {
        const size_t at = plan.nodes.size();
        const auto first = static_cast<uint32_t>(plan.components.size());
        for (auto& c : go->components_) plan.components.push_back(c.get());
        plan.nodes.push_back({go, 0, first, static_cast<uint32_t>(plan.components.size())});
        for (Transform* c : go->transform_.children_) self(self, c->gameObject_);
        plan.nodes[at].end = static_cast<uint32_t>(plan.nodes.size());
    };
    append(append, this);
    plan.objects.clear();
    for (const auto& n : plan.nodes) plan.objects.push_back(n.object);
    plan.anyEnableHook = plan.anyDisableHook = plan.anyDestroying = plan.allAwake = false;
    plan.allBelowOn = true;
    for (size_t i = 1; i < plan.objects.size(); ++i) plan.allBelowOn &= plan.objects[i]->activeSelf_;
    for (const auto& n : plan.nodes) plan.anyDestroying |= n.object->destroying_;
    for (Component* c : plan.components) {
        const uint32_t hooks = c->Engine().hooks;
        plan.anyEnableHook |= (hooks & kHookOnEnable) != 0;
        plan.anyDisableHook |= (hooks & kHookOnDisable) != 0;
        plan.anyDestroying |= c->IsDestroying();
    }
    plan.valid = true;
    return plan;
}

// Every object the walk reaches below this one has a parent whose flag just changed to `now`,
// so its own new flag is its active-self and `now`.
void GameObject::RefreshActiveFlat(bool parentActive, std::vector<GameObject*>& changed) {
    const bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    ++findableStamp;
    changed.push_back(this);
    if (transform_.children_.empty()) return;
    const auto& nodes = Plan().nodes;
    for (size_t i = 1; i < nodes.size();) {
        GameObject* go = nodes[i].object;
        const bool v = go->activeSelf_ && now;
        if (v == go->activeInHierarchy_) {
            i = nodes[i].end;
            continue;
        }
        go->activeInHierarchy_ = v;
        changed.push_back(go);
        ++i;
    }
}

bool GameObject::SwitchQuietly(bool parentActive) {
    const bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return true;
    ActivationPlan& plan = Plan();
    if (plan.anyDestroying) return false;
    if (now ? plan.anyEnableHook : plan.anyDisableHook) return false;
    // Read into locals: the stores below go through pointers the compiler cannot tell apart from
    // the lists, so it would reload them on every step.
    const ActivationPlan::Node* const nodes = plan.nodes.data();
    GameObject* const* const objects = plan.objects.data();
    const size_t nodeCount = plan.nodes.size();
    Component* const* const comps = plan.components.data();
    const size_t count = plan.components.size();
    // Refusals come before any change, so the general passes start from the state as it was.
    // The whole list is asked (also parts whose flags stay): that only refuses more often. These
    // loops are also the first touch of a hierarchy left alone for a while (a vacant pooled
    // object): their loads are independent, so they overlap.
    if (now) {
        // Switching on runs Awake once.
        if (!plan.allAwake) {
            for (size_t k = 0; k < count; ++k)
                if (!comps[k]->engineState_.awoken) return false;
            plan.allAwake = true;
        }
    } else {
        // Switching off stops routines.
        bool routines = false;
        for (size_t k = 0; k < count; ++k) {
            const Component::EngineState& st = comps[k]->engineState_;
            routines |= st.routines > 0 && st.enabledCalled;
        }
        if (routines) return false;
    }
    // Below an object whose flag changes, an object's flag follows unless it is switched off
    // itself; most often none is, and the switch is two flat passes.
    const bool whole = plan.allBelowOn;
    ++findableStamp;
    World& w = World::Current();
    auto switchComponent = [&w, now](Component& c) {
        Component::EngineState& st = c.engineState_;
        if (now) {
            if (!st.enabled || st.enabledCalled) return;
            st.enabledCalled = true;
            if (st.started) w.AddToLists(c);
            else if (!st.startQueued) w.QueueStart(c);
        } else if (st.enabledCalled) {
            st.enabledCalled = false;
            w.RemoveFromLists(c);
        }
    };
    if (whole) {
        for (size_t i = 0; i < nodeCount; ++i) objects[i]->activeInHierarchy_ = now;
        for (size_t k = 0; k < count; ++k) switchComponent(*comps[k]);
        return true;
    }
    for (size_t i = 0; i < nodeCount;) {
        const ActivationPlan::Node n = nodes[i];
        GameObject* go = n.object;
        if (i > 0 && (go->activeSelf_ && now) == go->activeInHierarchy_) {
            i = n.end;
            continue;
        }
        go->activeInHierarchy_ = now;
        for (uint32_t k = n.firstComponent; k < n.endComponent; ++k) switchComponent(*comps[k]);
        ++i;
    }
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // The lists of the objects above read this flag when they are built.
    if (transform_.parent_) transform_.parent_->gameObject().InvalidatePlans();
    bool parentActive = transform_.parent_ ? transform_.parent_->gameObject().activeInHierarchy_ : true;
    World::Current().RefreshActivation(*this, parentActive);
}

void GameObject::SetSceneRecursive(int handle) {
    sceneHandle_ = handle;
    ++findableStamp;
    for (Transform* c : transform_.children_) c->gameObject().SetSceneRecursive(handle);
}

void GameObject::OnParentChanged() {
    if (transform_.parent_) {
        int handle = transform_.parent_->gameObject().sceneHandle_;
        if (handle != sceneHandle_) SetSceneRecursive(handle);
    }
    bool parentActive = transform_.parent_ ? transform_.parent_->gameObject().activeInHierarchy_ : true;
    bool was = activeInHierarchy_;
    World& w = World::Current();
    if (RefreshActive(parentActive)) {
        if (activeInHierarchy_ && !was) w.Activate(*this);
        else if (!activeInHierarchy_ && was) w.Deactivate(*this);
    }
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i]->engineState_.hooks & kHookParentChanged) components_[i]->OnTransformParentChanged();
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c, uint32_t hooks, Component* (*cloner)(const Component&)) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->engineState_.hooks = hooks;
    raw->engineState_.cloner = cloner;
    components_.push_back(std::move(c));
    ComponentsChanged();
    InvalidatePlans();
    if (activeInHierarchy_ && !IsAsset()) World::Current().Activate(*this);
    return raw;
}

bool GameObject::DispatchMessage(std::string_view name, const MessageArg& arg) {
    bool any = false;
    // A handler may destroy this object at once (DestroyImmediate): stop before touching it again.
    Ref<GameObject> self(this);
    for (size_t i = 0; self && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsDestroying()) continue;
        if (const MessageTable* t = c->Messages()) any |= t->Dispatch(*c, name, arg);
    }
    return any;
}

void GameObject::SendMessage(std::string_view name, const MessageArg& arg, SendMessageOptions options) {
    bool any = activeInHierarchy_ && DispatchMessage(name, arg);
    if (!any && options == SendMessageOptions::RequireReceiver)
        Log::Error("SendMessage " + std::string(name) + " has no receiver!");
}

void GameObject::SendMessageUpwards(std::string_view name, const MessageArg& arg, SendMessageOptions options) {
    bool any = false;
    Ref<GameObject> self(this);
    for (Transform* t = &transform_; t; t = t->parent_) {
        GameObject& go = t->gameObject();
        if (go.activeInHierarchy_) any |= go.DispatchMessage(name, arg);
        if (!self) break;
    }
    if (!any && options == SendMessageOptions::RequireReceiver)
        Log::Error("SendMessage " + std::string(name) + " has no receiver!");
}

void GameObject::BroadcastMessage(std::string_view name, const MessageArg& arg, SendMessageOptions options) {
    std::vector<Ref<GameObject>> targets;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (!go->activeInHierarchy_) continue;
        targets.emplace_back(go);
        for (auto it = go->transform_.children_.rbegin(); it != go->transform_.children_.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    bool any = false;
    for (auto& t : targets)
        if (t) any |= t->DispatchMessage(name, arg);
    if (!any && options == SendMessageOptions::RequireReceiver)
        Log::Error("BroadcastMessage " + std::string(name) + " has no receiver!");
}

std::vector<GameObject*> AllSceneObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    for (GameObject* go : World::Current().AllObjects()) {
        if (!go || go->IsAsset() || go->IsDestroying()) continue;
        if (!includeInactive && !go->ActiveInHierarchy()) continue;
        out.push_back(go);
    }
    return out;
}

// ---- component base ----

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::Name() const { return gameObject_->Name(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }
bool Component::IsActiveAndEnabled() const { return gameObject_ && gameObject_->ActiveInHierarchy() && IsEnabled() && !gameObject_->IsAsset(); }

}  // namespace engine
