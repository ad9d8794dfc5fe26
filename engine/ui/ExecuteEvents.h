#pragma once
#include <exception>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

// Sends one pointer event to the handlers of an object, or of the nearest object up the
// hierarchy that has one (how events bubble). Handlers may destroy objects, including their own:
// the targets are gathered as references first and each is checked before its call.
class ExecuteEvents {
public:
    // True when some component of `go` implementing H is active and enabled.
    template <class H>
    static bool CanHandle(const GameObject& go) {
        for (size_t i = 0; i < go.ComponentCount(); ++i) {
            Component* c = go.ComponentAt(i);
            if (dynamic_cast<H*>(c) && c->IsActiveAndEnabled() && !c->IsDestroying()) return true;
        }
        return false;
    }

    // `go` or the nearest ancestor that can handle H; null when none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? &go->transform() : nullptr; t; t = t->Parent())
            if (CanHandle<H>(t->gameObject())) return &t->gameObject();
        return nullptr;
    }

    // Calls every H handler of `go`; true when there was one.
    template <class H>
    static bool Execute(GameObject* go, PointerEventData& data) {
        if (!go) return false;
        std::vector<Ref<Component>> targets;
        for (size_t i = 0; i < go->ComponentCount(); ++i) {
            Component* c = go->ComponentAt(i);
            if (dynamic_cast<H*>(c) && c->IsActiveAndEnabled() && !c->IsDestroying()) targets.emplace_back(c);
        }
        for (auto& ref : targets) {
            Component* c = ref.Get();
            if (!c || !c->IsActiveAndEnabled() || c->IsDestroying()) continue;
            try {
                CallHandler(*dynamic_cast<H*>(c), data);
            } catch (const std::exception& e) {
                Log::Exception(e.what());
            }
        }
        return !targets.empty();
    }

    // Sends H to the nearest handler at or above `go`; returns that object (null when none).
    template <class H>
    static GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& data) {
        GameObject* handler = GetEventHandler<H>(go);
        if (!handler) return nullptr;
        Ref<GameObject> keep(handler);
        Execute<H>(handler, data);
        return keep.Get();
    }
};

}  // namespace engine
