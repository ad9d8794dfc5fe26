#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/anim/AnimatorController.h"

namespace engine {

// Handles into a builder's authored form. They stay valid while the builder lives, however many
// entries are added after them, and every setter returns the handle for chaining.

class TransitionBuilder {
public:
    explicit TransitionBuilder(std::function<AnimatorTransitionDesc&()> resolve) : resolve_(std::move(resolve)) {}
    TransitionBuilder& If(std::string parameter) { return Condition(AnimatorConditionMode::If, std::move(parameter), 0); }
    TransitionBuilder& IfNot(std::string parameter) { return Condition(AnimatorConditionMode::IfNot, std::move(parameter), 0); }
    TransitionBuilder& Greater(std::string parameter, float v) { return Condition(AnimatorConditionMode::Greater, std::move(parameter), v); }
    TransitionBuilder& Less(std::string parameter, float v) { return Condition(AnimatorConditionMode::Less, std::move(parameter), v); }
    TransitionBuilder& Equals(std::string parameter, int v) {
        return Condition(AnimatorConditionMode::Equals, std::move(parameter), static_cast<float>(v));
    }
    TransitionBuilder& NotEqual(std::string parameter, int v) {
        return Condition(AnimatorConditionMode::NotEqual, std::move(parameter), static_cast<float>(v));
    }
    TransitionBuilder& Condition(AnimatorConditionMode mode, std::string parameter, float threshold);
    TransitionBuilder& ExitTime(float normalizedTime);
    TransitionBuilder& Duration(float seconds);
    TransitionBuilder& NormalizedDuration(float fractionOfSource);
    TransitionBuilder& Offset(float normalizedTime);
    TransitionBuilder& Interruption(TransitionInterruptionSource source);
    TransitionBuilder& CanTransitionToSelf(bool can);
    TransitionBuilder& Name(std::string name);
    AnimatorTransitionDesc& Desc() { return resolve_(); }

private:
    std::function<AnimatorTransitionDesc&()> resolve_;
};

class StateBuilder {
public:
    explicit StateBuilder(std::function<AnimatorStateDesc&()> resolve) : resolve_(std::move(resolve)) {}
    StateBuilder& Clip(std::string clipName);
    // Blends the state's motion from clips of the controller (replaces Clip).
    StateBuilder& BlendTree(BlendTreeDesc tree);
    // Makes a clip of the state's name in place when the controller has none.
    StateBuilder& Length(float seconds);
    StateBuilder& Loop(bool loop = true);
    StateBuilder& Speed(float speed);
    StateBuilder& SpeedParameter(std::string floatParameter);
    StateBuilder& CycleOffset(float normalizedTime);
    StateBuilder& Tag(std::string tag);
    template <class T>
    StateBuilder& Behaviour(StateBehaviourSettings settings = {}) {
        return AddBehaviour({typeid(T).name(), [] { return std::make_unique<T>(); }, std::move(settings)});
    }
    // A behaviour the registry makes by type name when the controller is bound.
    StateBuilder& Behaviour(std::string typeName, StateBehaviourSettings settings = {});
    // A transition to a state or sub-machine by path ("Jump", "Climb.Start").
    TransitionBuilder Transition(std::string destination);
    TransitionBuilder ExitTransition();
    AnimatorStateDesc& Desc() { return resolve_(); }

private:
    StateBuilder& AddBehaviour(BehaviourDesc desc);
    std::function<AnimatorStateDesc&()> resolve_;
};

class StateMachineBuilder {
public:
    explicit StateMachineBuilder(std::function<AnimatorStateMachineDesc&()> resolve) : resolve_(std::move(resolve)) {}
    // The first state added is the default one unless DefaultState names another.
    StateBuilder State(std::string name);
    StateMachineBuilder StateMachine(std::string name);
    StateMachineBuilder& DefaultState(std::string name);
    TransitionBuilder AnyStateTransition(std::string destination);
    // Where playback goes when a state inside leaves through the exit.
    TransitionBuilder ExitTransition(std::string destination);
    template <class T>
    StateMachineBuilder& Behaviour(StateBehaviourSettings settings = {}) {
        Desc().behaviours.push_back({typeid(T).name(), [] { return std::make_unique<T>(); }, std::move(settings)});
        return *this;
    }
    StateMachineBuilder& Behaviour(std::string typeName, StateBehaviourSettings settings = {});
    AnimatorStateMachineDesc& Desc() { return resolve_(); }

protected:
    std::function<AnimatorStateMachineDesc&()> resolve_;
};

class LayerBuilder : public StateMachineBuilder {
public:
    LayerBuilder(std::function<AnimatorLayerDesc&()> layer);
    LayerBuilder& Weight(float weight);
    LayerBuilder& IKPass(bool on = true);
    LayerBuilder& Blending(AnimatorLayerBlending blending);

private:
    std::function<AnimatorLayerDesc&()> layer_;
};

class ClipBuilder {
public:
    explicit ClipBuilder(std::function<AnimationClip&()> resolve) : resolve_(std::move(resolve)) {}
    ClipBuilder& Loop(bool loop = true);
    ClipBuilder& Event(float normalizedTime, std::string functionName, MessageArg argument = {});
    ClipBuilder& RootVelocity(const Vector3& unitsPerSecond);
    ClipBuilder& RootAngularVelocity(const Vector3& degreesPerSecond);
    // Root displacement curves over the clip's seconds (an empty curve stays at zero).
    ClipBuilder& RootCurves(AnimationCurve x, AnimationCurve y, AnimationCurve z, AnimationCurve yaw = {});
    AnimationClip& Desc() { return resolve_(); }

private:
    std::function<AnimationClip&()> resolve_;
};

// Writes a controller in C++ (tests, content made in code); Build() checks and compiles it exactly
// as a JSON controller is.
//   AnimatorControllerBuilder b("Door");
//   b.Bool("Open");
//   b.Clip("Opening", 0.5f).Event(1.0f, "Opened");
//   auto base = b.Layer("Base Layer");
//   base.State("Closed");
//   base.State("Open").Clip("Opening");
//   base.State("Closed").Transition("Open").If("Open").Duration(0.1f);   // State() finds or adds
class AnimatorControllerBuilder {
public:
    explicit AnimatorControllerBuilder(std::string name);

    AnimatorControllerBuilder& Float(std::string name, float defaultValue = 0);
    AnimatorControllerBuilder& Int(std::string name, int defaultValue = 0);
    AnimatorControllerBuilder& Bool(std::string name, bool defaultValue = false);
    AnimatorControllerBuilder& Trigger(std::string name);
    ClipBuilder Clip(std::string name, float length);
    // Finds or adds a layer; the first one is the base layer.
    LayerBuilder Layer(std::string name);

    std::shared_ptr<const AnimatorController> Build() const;
    AnimatorControllerDesc& Desc() { return *desc_; }

private:
    std::shared_ptr<AnimatorControllerDesc> desc_;
};

}  // namespace engine
