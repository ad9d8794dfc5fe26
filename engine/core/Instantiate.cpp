/*
 * Copies a game object tree in two passes, and passes destroy and keep-alive requests to the World
 * once they are checked. Copy first duplicates objects, transforms and components depth first,
 * while a CopyContext records copied Refs and which copy belongs to which source. Instantiate then
 * redirects the Refs, places the root and activates it last, so activation meets finished
 * references and a final position.
 */
#include <optional>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Collects the Refs copied into the new components and the source-to-copy object map.
class CopyContext : public detail::CloneContext {
public:
    void Track(detail::RefBase* ref, detail::RemapFn remap) override { refs[ref] = remap; }
    // A Ref that dies while a cloner runs, such as a temporary, must leave the map, or the remap
    // loop would touch a dead address.
    void Untrack(detail::RefBase* ref) override { refs.erase(ref); }

    std::unordered_map<detail::RefBase*, detail::RemapFn> refs;
    std::unordered_map<const LifeToken*, Object*> copies;
};

// Installed only around a cloner call. It puts back the previous context instead of null, so a
// copy nested inside another one hands tracking back.
struct ContextScope {
    explicit ContextScope(CopyContext* c) : previous(detail::CurrentCloneContext()) { detail::CurrentCloneContext() = c; }
    ~ContextScope() { detail::CurrentCloneContext() = previous; }
    detail::CloneContext* previous;
};

}  // namespace

// Builds the copy without running any hook, then places and activates it.
struct InstantiateAccess {
    static GameObject* Copy(const GameObject& src, CopyContext& ctx, World& w, GameObject* parent) {
        auto* go = new GameObject(src.name_);
        go->tag_ = src.tag_;
        go->layer_ = src.layer_;
        go->activeSelf_ = src.activeSelf_;
        go->sceneHandle_ = src.sceneHandle_;
        w.Register(go);
        Transform& t = go->transform_;
        t.localPosition_ = src.transform_.localPosition_;
        t.localRotation_ = src.transform_.localRotation_;
        t.localScale_ = src.transform_.localScale_;
        if (parent) t.LinkUnder(&parent->transform_);
        // Keyed by life token because that is what a Ref holds. The transform has a token of its
        // own, so it needs its own entry.
        ctx.copies[src.Token().get()] = go;
        ctx.copies[src.transform_.Token().get()] = &t;
        for (auto& c : src.components_) {
            Component* copy = nullptr;
            {
                ContextScope scope(&ctx);
                copy = c->engineState_.cloner ? c->engineState_.cloner(*c) : nullptr;
            }
            // Null means no cloner was set or it returned nothing. The skipped component gets no
            // entry in copies, so Refs to it keep pointing at the source's component.
            if (!copy) {
                Log::Error("Component on '" + src.name_ + "' cannot be copied; the copy goes without it");
                continue;
            }
            copy->gameObject_ = go;
            copy->engineState_.hooks = c->engineState_.hooks;
            copy->engineState_.cloner = c->engineState_.cloner;
            go->components_.emplace_back(copy);
            GameObject::ComponentsChanged();
            ctx.copies[c->Token().get()] = copy;
        }
        for (Transform* child : src.transform_.children_) Copy(child->gameObject(), ctx, w, go);
        return go;
    }

    static GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays,
                                   const std::optional<std::pair<Vector3, Quaternion>>& pose) {
        World& w = World::Current();
        if (original.IsDestroying()) {
            Log::Error("The object you want to instantiate is null.");
            return nullptr;
        }
        CopyContext ctx;
        GameObject* root = Copy(original, ctx, w, nullptr);
        // Runs only after the whole tree is copied, since a Ref on the root may target a child
        // copied later. If A refers to its child B, the copy of A ends up referring to the copy of
        // B. A Ref to something outside the tree finds no entry and keeps its target.
        for (auto& [ref, remap] : ctx.refs) {
            auto it = ctx.copies.find(ref->Token().get());
            if (it != ctx.copies.end()) remap(*ref, it->second);
        }
        root->name_ += "(Clone)";
        int scene = parent ? parent->gameObject().sceneHandle_ : w.Scenes().GetActiveScene().Handle();
        root->SetSceneRecursive(scene);

        Transform& t = root->transform_;
        Vector3 pos = original.transform_.Position();
        Quaternion rot = original.transform_.Rotation();
        Vector3 scale = original.transform_.LossyScale();
        // False only for a parented copy without a pose that keeps its local values.
        t.parentChangeKeptWorld_ = worldPositionStays || !parent || pose;
        if (parent) {
            t.LinkUnder(parent);
            parent->gameObject().InvalidatePlans();
            if (worldPositionStays) {
                // Turns the original's world pose into the parent's space: world x 12 under an
                // unrotated, unscaled parent at x 10 becomes local x 2.
                t.localPosition_ = parent->InverseTransformPoint(pos);
                t.localRotation_ = Quaternion::Inverse(parent->Rotation()) * rot;
            }
        } else {
            // Without a parent, local and world space are the same, so the original's world values
            // are stored whatever worldPositionStays says.
            t.localPosition_ = pos;
            t.localRotation_ = rot;
            t.localScale_ = scale;
        }
        if (pose) {
            t.dirty_ = false;
            t.MarkDirty();
            t.SetPosition(pose->first);
            t.SetRotation(pose->second);
        }
        t.dirty_ = false;
        t.MarkDirty();
        std::vector<GameObject*> changed;
        bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
        root->RefreshActive(parentActive, changed);
        if (root->activeInHierarchy_) w.Activate(*root);
        return root;
    }
};

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    return InstantiateAccess::Instantiate(original, parent, worldPositionStays, std::nullopt);
}

// The pose is in world space even when a parent is given, and replaces the placement taken from
// the original.
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return InstantiateAccess::Instantiate(original, parent, true, std::make_pair(position, rotation));
}

void Destroy(GameObject* object, float delay) {
    if (!object || object->IsDestroying()) return;
    World::Current().ScheduleDestroy(object, delay);
}

void Destroy(Component* component, float delay) {
    if (!component || component->IsDestroying()) return;
    // The transform is part of its game object, and code such as Copy uses it unchecked, so it
    // can't be removed alone.
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroying the transform component is not permitted. Destroy the game object instead.");
        return;
    }
    World::Current().ScheduleDestroy(component, delay);
}

// Unlike Destroy, this also passes on an object whose destruction has already begun.
void DestroyImmediate(GameObject* object) {
    if (object) World::Current().DestroyObjectNow(object);
}

void DestroyImmediate(Component* component) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroying the transform component is not permitted. Destroy the game object instead.");
        return;
    }
    World::Current().DestroyComponentNow(component);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform().Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root game objects");
        return;
    }
    World::Current().Scenes().MoveToPersistent(*object);
}

}  // namespace engine
