#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"

namespace engine {

// The listener list of a control (a button's click, a slider's value change).
//
// Two kinds of listener: persistent ones name an operation of a component (through the class's
// message table, as scene data would) and are copied with the control, re-pointed at the copy
// when the component lies inside the copied hierarchy; run-time ones are functions added by code
// and are NOT copied (a template copy starts with none, as a fresh scene object would).
// Persistent listeners run first, then run-time ones in the order added. A run-time listener
// removed during Invoke is not called after its removal; one added during Invoke first runs at
// the next Invoke. A listener may destroy the control at once (DestroyImmediate): the invocation
// in progress keeps the listener list alive until it ends.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    UIEvent() = default;
    UIEvent(const UIEvent& other) : persistent_(other.persistent_) {}
    UIEvent& operator=(const UIEvent& other) {
        persistent_ = other.persistent_;
        runtime_->Clear();
        return *this;
    }

    int AddListener(Listener fn) { return runtime_->Add(std::move(fn)); }
    // Dropped once `owner` is destroyed.
    int AddListener(const Object& owner, Listener fn) { return runtime_->Add(owner, std::move(fn)); }
    void RemoveListener(int id) { runtime_->Remove(id); }
    // Run-time listeners only; persistent ones stay.
    void RemoveAllListeners() { runtime_->Clear(); }
    size_t ListenerCount() const { return runtime_->Count(); }

    // Calls `method` of `target` from its message table (with the event's argument when the
    // event has one of int, float, bool or text). An unknown name is logged and not added.
    void AddPersistentListener(Component& target, std::string method) {
        const MessageTable* table = target.Messages();
        if (!table || !table->Has(method)) {
            Log::Error("Listener '" + method + "' not added: '" + target.Name() + "' does not answer it");
            return;
        }
        persistent_.push_back(Persistent{Ref<Component>(&target), std::move(method)});
    }
    void RemoveAllPersistentListeners() { persistent_.clear(); }
    size_t PersistentListenerCount() const { return persistent_.size(); }

    void Invoke(Args... args) {
        // Copies first: a listener may destroy this event's owner.
        std::shared_ptr<Event<Args...>> runtime = runtime_;
        auto persistent = persistent_;
        for (auto& p : persistent) {
            Component* c = p.target.Get();
            if (!c || c->IsDestroying() || !c->Messages()) continue;
            c->Messages()->Dispatch(*c, p.method, ToArg(args...));
        }
        runtime->Raise(args...);
    }

private:
    struct Persistent {
        Ref<Component> target;
        std::string method;
    };

    static MessageArg ToArg() { return {}; }
    template <class A>
    static MessageArg ToArg(const A& a) {
        if constexpr (std::is_same_v<A, bool>) return MessageArg(static_cast<int>(a));
        else if constexpr (std::is_integral_v<A>) return MessageArg(static_cast<int>(a));
        else if constexpr (std::is_floating_point_v<A>) return MessageArg(static_cast<float>(a));
        else if constexpr (std::is_convertible_v<A, std::string>) return MessageArg(std::string(a));
        else return MessageArg{};
    }
    template <class A, class B, class... Rest>
    static MessageArg ToArg(const A&, const B&, const Rest&...) {
        return {};
    }

    std::vector<Persistent> persistent_;
    std::shared_ptr<Event<Args...>> runtime_ = std::make_shared<Event<Args...>>();
};

}  // namespace engine
