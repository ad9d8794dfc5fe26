#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"

namespace engine {

// A component that can be switched on and off, owns timed routines and answers delayed calls by name.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) { engineState_.enabled = other.engineState_.enabled; }
    ~Behaviour() override;

    bool Enabled() const { return IsEnabled(); }
    void SetEnabled(bool value);

    // Starts a routine owned by this behaviour; it runs at once up to its first wait. A routine
    // stops when the behaviour is disabled, its object deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    int RunningRoutineCount() const;

    // Delayed and repeating calls of an operation in this class's message table (scaled time).
    // Not stopped by StopAllCoroutines; dropped when the object is destroyed.
    void Invoke(std::string_view methodName, float delay);
    void InvokeRepeating(std::string_view methodName, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view methodName);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view methodName) const;
};

}  // namespace engine
