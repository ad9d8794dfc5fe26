#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Messages.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;

// The values a controller gives a behaviour where it attaches it: in JSON the extra fields of
// {"type": "PlaySoundOnAnimation", "sound": "Step"}; in C++ the builder's Setting(...) calls.
class StateBehaviourSettings {
public:
    void Set(std::string key, MessageArg value);
    bool Has(std::string_view key) const;
    float Float(std::string_view key, float fallback = 0) const;
    int Int(std::string_view key, int fallback = 0) const;
    bool Bool(std::string_view key, bool fallback = false) const;
    std::string String(std::string_view key, std::string fallback = {}) const;
    bool Empty() const { return values_.empty(); }

private:
    const MessageArg* Find(std::string_view key) const;
    std::vector<std::pair<std::string, MessageArg>> values_;
};

// Code attached to a state (or a sub-state machine, then it hears every state inside it). Each
// animator gets its own instances, made when the controller is bound to it.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    // Called once after the instance is made, with the settings of its attachment.
    virtual void Configure(const StateBehaviourSettings& /*settings*/) {}

    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layerIndex*/) {}
    virtual void OnStateMachineEnter(Animator& /*animator*/, int /*stateMachinePathHash*/) {}
    virtual void OnStateMachineExit(Animator& /*animator*/, int /*stateMachinePathHash*/) {}
};

// Process-wide registry of behaviour classes by type name, so that JSON controllers can name them.
// Game code registers its classes at start-up; a name is looked up when a controller is bound.
class StateMachineBehaviours {
public:
    using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

    static void Register(const std::string& typeName, Factory factory);
    template <class T>
    static void Register(const std::string& typeName) {
        Register(typeName, [] { return std::make_unique<T>(); });
    }
    static bool IsRegistered(std::string_view typeName);
    // A new instance, or null when the name is unknown.
    static std::unique_ptr<StateMachineBehaviour> Create(std::string_view typeName);
    static std::vector<std::string> Names();
};

}  // namespace engine
