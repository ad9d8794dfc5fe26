#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Messages.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

enum class SendMessageOptions { DontRequireReceiver, RequireReceiver };

// A scene object: a name, tag, layer, active flag, a transform and an ordered list of components.
// Objects are owned by the World; code elsewhere holds Ref<GameObject>, never a raw pointer kept
// across frames.
class GameObject : public Object {
public:
    // Creates an active object in the active scene (or under `parent`, in the parent's scene).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The first active object of this name in the loaded scenes, or null.
    static GameObject* Find(std::string_view name);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    static GameObject* FindWithTag(std::string_view tag);
    // An object in the asset space (templates); see Templates::Create.
    static GameObject* CreateAsset(std::string name);

    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    int SceneHandle() const { return sceneHandle_; }
    Scene GetScene() const;
    // A template (prefab) object: never updated, never found by scene searches.
    bool IsAsset() const;

    // Components. AddComponent runs the creation and enable hooks inside the call when the
    // object is active; on an inactive object they wait for its first activation.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    size_t ComponentCount() const { return components_.size(); }
    // Engine bookkeeping: advance whenever any object's component list or any layer changes, so
    // caches built from them (the physics layer's receivers and layers) are checked in O(1).
    static uint64_t ComponentsStamp();
    static uint64_t LayersStamp();
    // Advances whenever what a search of the scenes (FindObjectOfType) could find may have grown:
    // a component list, an object's or a behaviour's switch, an object's scene; so a search that
    // found nothing need not run again while it stands.
    static uint64_t FindableStamp();
    static void FindablesChanged();
    Component* ComponentAt(size_t i) const { return components_[i].get(); }

    // Calls the named operation on every component that answers it (and, upward, on the parents).
    void SendMessage(std::string_view name, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    void SendMessageUpwards(std::string_view name, const MessageArg& arg = {},
                            SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    void BroadcastMessage(std::string_view name, const MessageArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

private:
    friend class World;
    friend class Transform;
    friend class SceneManager;
    friend struct InstantiateAccess;
    explicit GameObject(std::string name);
    Component* AttachComponent(std::unique_ptr<Component> c, uint32_t hooks, Component* (*cloner)(const Component&));
    template <class T> static Component* CloneAs(const Component& c);
    template <class T> static constexpr uint32_t HookMask();
    bool DispatchMessage(std::string_view name, const MessageArg& arg);
    void OnParentChanged();
    void SetSceneRecursive(int handle);
    static void ComponentsChanged();
    // Recomputes active-in-hierarchy below this object; collects the objects whose flag changed.
    void RefreshActive(bool parentActive, std::vector<GameObject*>& changed);
    // The same without collecting; true when this object's flag changed.
    bool RefreshActive(bool parentActive);
    // SetActive's walk: the same result, read from a flat list of the hierarchy kept between
    // switches (rebuilt only after the hierarchy below this object changed).
    void RefreshActiveFlat(bool parentActive, std::vector<GameObject*>& changed);
    // The child or component list of this object changed: the flat lists of it and its
    // ancestors are stale.
    void InvalidatePlans();
    void InvalidateOwnPlan();
    struct ActivationPlan;
    ActivationPlan& Plan();
    ActivationPlan& BuildPlan();
    // SetActive without game code: when nothing in the switched part of the hierarchy has an
    // enable or disable hook to run (or an Awake, or routines to stop), flips the flags and the
    // components' update-list entries in one pass over the flat list, in the order the general
    // passes use. False, with nothing changed, when some object or component needs them.
    bool SwitchQuietly(bool parentActive);

    // What switching reads comes first, so it shares a cache line with the object's header.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    int sceneHandle_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<ActivationPlan> plan_;  // made on the first SetActive
    int registryIndex_ = -1;
    int layer_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
};

// ---------------------------------------------------------------------------------------------
// Free functions of the object model.

// Deep copy of `original` and its hierarchy; references inside it point at the copy.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& componentOfTemplate, Transform* parent = nullptr) {
    GameObject* copy = Instantiate(componentOfTemplate.gameObject(), parent);
    return copy ? copy->template GetComponent<T>() : nullptr;
}
// Destroys at the end of the frame (or after `delay` seconds of game time).
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
// Keeps a root object (and its hierarchy) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

// Scene searches over the loaded scenes.
template <class T> T* FindObjectOfType(bool includeInactive = false);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
std::vector<GameObject*> AllSceneObjects(bool includeInactive);

// ---------------------------------------------------------------------------------------------

template <class T>
constexpr uint32_t GameObject::HookMask() {
    uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnAnimatorMove), void (Component::*)()>) m |= kHookAnimatorMove;
    if constexpr (!std::is_same_v<decltype(&T::OnAnimatorIK), void (Component::*)(int)>) m |= kHookAnimatorIK;
    // An override the engine cannot name from here (protected or private) counts as one.
    if constexpr (requires { &T::OnEnable; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) m |= kHookOnEnable;
    } else {
        m |= kHookOnEnable;
    }
    if constexpr (requires { &T::OnDisable; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>) m |= kHookOnDisable;
    } else {
        m |= kHookOnDisable;
    }
    if constexpr (requires { &T::OnTransformParentChanged; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnTransformParentChanged), void (Component::*)()>) m |= kHookParentChanged;
    } else {
        m |= kHookParentChanged;
    }
    return m;
}

template <class T>
Component* GameObject::CloneAs(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) return new T(static_cast<const T&>(c));
    else return nullptr;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every object already has its transform");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c), HookMask<T>(), &CloneAs<T>);
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_base_of_v<Transform, T>) {
        return const_cast<Transform*>(&transform_);
    } else {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    if constexpr (std::is_base_of_v<Transform, T>) out.push_back(const_cast<Transform*>(&transform_));
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_.ChildCount(); ++i)
        if (T* t = transform_.GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    auto mine = GetComponents<T>();
    out.insert(out.end(), mine.begin(), mine.end());
    for (int i = 0; i < transform_.ChildCount(); ++i) {
        auto sub = transform_.GetChild(i)->gameObject().GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        const GameObject& go = t->gameObject();
        if (!includeInactive && !go.ActiveInHierarchy()) continue;
        if (T* c = go.GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        const GameObject& go = t->gameObject();
        if (!includeInactive && !go.ActiveInHierarchy()) continue;
        auto mine = go.GetComponents<T>();
        out.insert(out.end(), mine.begin(), mine.end());
    }
    return out;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return gameObject_->GetComponentInParent<T>(inc); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return gameObject_->GetComponentsInChildren<T>(inc);
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* go : AllSceneObjects(includeInactive))
        if (T* t = go->GetComponent<T>()) {
            if (includeInactive || t->IsEnabled()) return t;
        }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* go : AllSceneObjects(includeInactive))
        for (T* t : go->GetComponents<T>())
            if (includeInactive || t->IsEnabled()) out.push_back(t);
    return out;
}

}  // namespace engine
