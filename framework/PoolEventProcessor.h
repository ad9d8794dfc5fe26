#pragma once
#include <array>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

// The one-shot callbacks that run on a pooled object just before it goes back to its pool.
// Only PoolManager calls it.
class PoolEventProcessor {
public:
    // A callback taking the pooled object. Two events are the same event (and registered once)
    // when they are the same free function, the same method of the same receiver, the same
    // capture-less lambda, or carry the same key; other callables are always distinct.
    class PoolEvent {
    public:
        using Fn = std::function<void(engine::GameObject*)>;

        PoolEvent() = default;
        PoolEvent(void (*fn)(engine::GameObject*)) : fn_(fn) {
            if (fn) SetIdentity(&typeid(fn), nullptr, fn);
        }
        template <class F, class = std::enable_if_t<std::is_invocable_v<F&, engine::GameObject*> &&
                                                    !std::is_same_v<std::decay_t<F>, PoolEvent>>>
        PoolEvent(F fn) : fn_(std::move(fn)) {
            if constexpr (std::is_empty_v<F>) identityType_ = &typeid(F);
        }
        // Any callable identified by `key` (events of one key are one event).
        PoolEvent(Fn fn, const void* key) : fn_(std::move(fn)) {
            if (key) SetIdentity(&typeid(void), key, nullptr);
        }
        // A method bound to a receiver; a receiver that is a scene object or component is not
        // called once it has been destroyed.
        template <class R>
        static PoolEvent Of(R* receiver, void (R::*method)(engine::GameObject*)) {
            PoolEvent e;
            if constexpr (std::is_base_of_v<engine::Object, R>) {
                engine::Ref<R> ref(receiver);
                e.fn_ = [ref, method](engine::GameObject* go) {
                    if (R* r = ref.Get()) (r->*method)(go);
                };
            } else {
                e.fn_ = [receiver, method](engine::GameObject* go) { (receiver->*method)(go); };
            }
            e.SetIdentity(&typeid(method), receiver, method);
            return e;
        }

        explicit operator bool() const { return static_cast<bool>(fn_); }
        void operator()(engine::GameObject* object) const { fn_(object); }
        bool SameAs(const PoolEvent& other) const {
            return identityType_ && identityType_ == other.identityType_ && receiver_ == other.receiver_ &&
                   function_ == other.function_;
        }

    private:
        template <class P>
        void SetIdentity(const std::type_info* type, const void* receiver, P function) {
            static_assert(sizeof(P) <= sizeof(function_), "function identity does not fit");
            identityType_ = type;
            receiver_ = receiver;
            std::memcpy(function_.data(), &function, sizeof(P));
        }

        Fn fn_;
        const std::type_info* identityType_ = nullptr;
        const void* receiver_ = nullptr;
        std::array<unsigned char, 2 * sizeof(void*)> function_{};
    };

    // Adds the callback to the object's list unless the same event is already in it.
    void AddBeforeReturnToPoolEvent(engine::GameObject* object, PoolEvent callback);
    // Runs the object's callbacks newest first, each once; a callback that throws is logged and
    // the next one runs. The list is empty afterwards (callbacks added meanwhile included).
    void InvokeBeforeReturnToPoolEvents(engine::GameObject* object);

private:
    // By instance id: a destroyed object's address may be reused, its id is not.
    std::unordered_map<int, std::vector<PoolEvent>> beforeReturnToPoolEvent;
};
