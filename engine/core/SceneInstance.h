#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

// Raised by a manager's Instance() (or Require()) while none is registered. The message names the
// type: "PoolManager is not initialized".
class NotInitialized : public std::runtime_error {
public:
    explicit NotInitialized(std::string_view typeName);
};

// The class name without its namespaces, e.g. "PoolManager", "Animator" for engine::Animator.
std::string TypeName(const std::type_info& type);

// A search of the scenes that found nothing, remembered with the World it ran in and
// GameObject::FindableStamp() then: while both stand, the same search finds nothing again.
class RememberedMiss {
public:
    bool Holds() const;
    void Remember();

private:
    const void* world_ = nullptr;
    uint64_t stamp_ = 0;
};

// Which of two live candidates is the instance.
enum class Registration {
    FirstWins,  // a later one stays unregistered (the class decides whether it also goes away)
    LastWins,   // each new one takes over; the previous one is simply no longer the instance
};

// What Instance() does while nothing is registered.
enum class WhenMissing {
    Throw,        // NotInitialized; Instance() returns T&
    ReturnNull,   // Instance() returns T*, null
    FindInScene,  // the first active T of the loaded scenes is registered and returned; else null
    Locate,       // the class's own fallback, `static T* LocateInstance()`; else null
};

// The one registry slot of a manager type, mixed into the class beside its Behaviour base:
//
//   class PoolManager : public engine::Behaviour,
//                       public engine::SceneInstance<PoolManager, engine::Registration::FirstWins,
//                                                    engine::WhenMissing::Throw> { ... };
//
// so the policy reads in the declaration. The class calls RegisterInstance() from Awake (or its
// Init) and UnregisterInstance() from OnDestroy (or its destructor). Scene objects are held by a
// weak handle, so a destroyed instance reads as missing even before it unregisters; plain objects
// (not engine::Object) are held by address and must unregister when they go.
template <class T, Registration R, WhenMissing M>
class SceneInstance {
public:
    static constexpr Registration RegistrationPolicy = R;
    static constexpr WhenMissing MissingPolicy = M;
    using InstanceResult = std::conditional_t<M == WhenMissing::Throw, T&, T*>;

    static InstanceResult Instance() {
        if constexpr (M == WhenMissing::Throw) {
            return Require();
        } else {
            if (T* registered = Registered()) return registered;
            if constexpr (M == WhenMissing::FindInScene) {
                static_assert(std::is_base_of_v<Object, T>, "only scene objects can be found in a scene");
                // A manager a scene never has (the ad networks' in a game started without the
                // menu) is asked for every frame: the world is searched again only after it changed.
                static RememberedMiss miss;
                if (miss.Holds()) return nullptr;
                if (T* found = FindObjectOfType<T>()) {
                    Slot() = found;
                    return found;
                }
                miss.Remember();
            } else if constexpr (M == WhenMissing::Locate) {
                return T::LocateInstance();
            }
            return nullptr;
        }
    }

    // The registered instance, whatever the policy; NotInitialized when none is.
    static T& Require() {
        if (T* registered = Registered()) return *registered;
        throw NotInitialized(TypeName(typeid(T)));
    }

    // Whether one is registered now (no lookup, never throws).
    static bool IsInitialized() { return Registered() != nullptr; }

protected:
    // True when this object is the instance afterwards.
    bool RegisterInstance() {
        T& self = static_cast<T&>(*this);
        T* current = Registered();
        if constexpr (R == Registration::FirstWins)
            if (current && current != &self) return false;
        Slot() = &self;
        return true;
    }
    // Only the instance itself clears the slot.
    void UnregisterInstance() {
        if (Registered() == &static_cast<T&>(*this)) Slot() = nullptr;
    }
    bool IsTheInstance() const { return Registered() == &static_cast<const T&>(*this); }

private:
    static T* Registered() {
        if constexpr (std::is_base_of_v<Object, T>) return Slot().Get();
        else return Slot();
    }
    // Declared inside the function: T is still incomplete where the class names this base.
    static auto& Slot() {
        using Handle = std::conditional_t<std::is_base_of_v<Object, T>, Ref<T>, T*>;
        static Handle slot{};
        return slot;
    }
};

}  // namespace engine
