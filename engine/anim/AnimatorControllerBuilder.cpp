/*
 * Assembles an authored controller description through small chained handles, then gives it to
 * AnimatorController::Create. The controller builder holds the one description by shared pointer,
 * and a handle holds only functions that walk to its entry by index, so a transition handle passes
 * through layer, machine and state again on each call. A child handle copies its parent's
 * function, which is how the path grows. The code only appends, so indices stay right while the
 * vectors grow; erasing or reordering entries through Desc() would turn older handles towards
 * other entries.
 */
#include "engine/anim/AnimatorControllerBuilder.h"

namespace engine {

namespace {

// Returns the index of the first match, or appends `fresh` and returns the new last index. An
// index is used because a later push_back may move the items in memory. On a match `fresh` is
// dropped and the existing entry keeps what it holds.
template <class T, class Pred>
size_t FindOrAdd(std::vector<T>& items, Pred matches, T fresh) {
    for (size_t i = 0; i < items.size(); ++i)
        if (matches(items[i])) return i;
    items.push_back(std::move(fresh));
    return items.size() - 1;
}

}  // namespace

// ---- transitions ----

TransitionBuilder& TransitionBuilder::Condition(AnimatorConditionMode mode, std::string parameter, float threshold) {
    // Conditions add up in call order; a second one on the same parameter does not replace the
    // first.
    Desc().conditions.push_back({mode, std::move(parameter), threshold});
    return *this;
}

TransitionBuilder& TransitionBuilder::ExitTime(float normalizedTime) {
    // The flag has to be set with the value: exitTime holds 0.75 by default even while the
    // transition has no exit time.
    Desc().hasExitTime = true;
    Desc().exitTime = normalizedTime;
    return *this;
}

TransitionBuilder& TransitionBuilder::Duration(float seconds) {
    // Shares `duration` with NormalizedDuration(); the flag tells the unit, so the later of the
    // two calls wins. From a 2 second source, Duration(0.2f) blends for 0.2 s and
    // NormalizedDuration(0.2f) for 0.4 s.
    Desc().duration = seconds;
    Desc().hasFixedDuration = true;
    return *this;
}

TransitionBuilder& TransitionBuilder::NormalizedDuration(float fractionOfSource) {
    Desc().duration = fractionOfSource;
    Desc().hasFixedDuration = false;
    return *this;
}

TransitionBuilder& TransitionBuilder::Offset(float normalizedTime) {
    Desc().offset = normalizedTime;
    return *this;
}

TransitionBuilder& TransitionBuilder::Interruption(TransitionInterruptionSource source) {
    Desc().interruptionSource = source;
    return *this;
}

TransitionBuilder& TransitionBuilder::CanTransitionToSelf(bool can) {
    Desc().canTransitionToSelf = can;
    return *this;
}

TransitionBuilder& TransitionBuilder::Name(std::string name) {
    Desc().name = std::move(name);
    return *this;
}

// ---- states ----

StateBuilder& StateBuilder::Clip(std::string clipName) {
    Desc().clip = std::move(clipName);
    return *this;
}

StateBuilder& StateBuilder::BlendTree(BlendTreeDesc tree) {
    // Leaves `clip` as it is. A set tree takes precedence, so calling Clip() after this does not
    // bring the clip back.
    Desc().blendTree = std::move(tree);
    return *this;
}

StateBuilder& StateBuilder::Length(float seconds) {
    Desc().length = seconds;
    return *this;
}

StateBuilder& StateBuilder::Loop(bool loop) {
    // Loop(false) overrides the clip's own flag, while leaving this call out lets the clip decide.
    Desc().loop = loop;
    return *this;
}

StateBuilder& StateBuilder::Speed(float speed) {
    Desc().speed = speed;
    return *this;
}

StateBuilder& StateBuilder::SpeedParameter(std::string floatParameter) {
    Desc().speedParameter = std::move(floatParameter);
    return *this;
}

StateBuilder& StateBuilder::CycleOffset(float normalizedTime) {
    Desc().cycleOffset = normalizedTime;
    return *this;
}

StateBuilder& StateBuilder::Tag(std::string tag) {
    Desc().tags.push_back(std::move(tag));
    return *this;
}

StateBuilder& StateBuilder::Behaviour(std::string typeName, StateBehaviourSettings settings) {
    return AddBehaviour({std::move(typeName), nullptr, std::move(settings)});
}

StateBuilder& StateBuilder::AddBehaviour(BehaviourDesc desc) {
    Desc().behaviours.push_back(std::move(desc));
    return *this;
}

TransitionBuilder StateBuilder::Transition(std::string destination) {
    // This reference serves the current call only, since further states or transitions may move
    // the vectors. The returned handle captures the index and a copy of resolve_ instead of
    // `this`, so it can outlive a temporary StateBuilder, as in auto t =
    // base.State("A").Transition("B").
    auto& list = Desc().transitions;
    AnimatorTransitionDesc t;
    t.destination = std::move(destination);
    list.push_back(std::move(t));
    size_t i = list.size() - 1;
    return TransitionBuilder([state = resolve_, i]() -> AnimatorTransitionDesc& { return state().transitions[i]; });
}

TransitionBuilder StateBuilder::ExitTransition() {
    auto& list = Desc().transitions;
    AnimatorTransitionDesc t;
    // No destination is set: where playback lands is up to the machine's exitTransitions, or the
    // parent's default state.
    t.toExit = true;
    list.push_back(std::move(t));
    size_t i = list.size() - 1;
    return TransitionBuilder([state = resolve_, i]() -> AnimatorTransitionDesc& { return state().transitions[i]; });
}

// ---- state machines and layers ----

StateBuilder StateMachineBuilder::State(std::string name) {
    AnimatorStateDesc fresh;
    // Copied, not moved, because the search below still compares entries with `name`.
    fresh.name = name;
    size_t i = FindOrAdd(Desc().states, [&](const AnimatorStateDesc& s) { return s.name == name; }, std::move(fresh));
    // The first transition of the second state in layer 0 resolves as
    // layers[0].stateMachine.states[1].transitions[0], walked anew on each Desc() call.
    return StateBuilder([machine = resolve_, i]() -> AnimatorStateDesc& { return machine().states[i]; });
}

StateMachineBuilder StateMachineBuilder::StateMachine(std::string name) {
    AnimatorStateMachineDesc fresh;
    fresh.name = name;
    // Sub-machines are searched apart from states, so a state and a sub-machine of the same name
    // are both kept here.
    size_t i = FindOrAdd(Desc().stateMachines, [&](const AnimatorStateMachineDesc& m) { return m.name == name; }, std::move(fresh));
    return StateMachineBuilder([machine = resolve_, i]() -> AnimatorStateMachineDesc& { return machine().stateMachines[i]; });
}

StateMachineBuilder& StateMachineBuilder::DefaultState(std::string name) {
    // Stored as text without a lookup, so the state may be added after this call.
    Desc().defaultState = std::move(name);
    return *this;
}

TransitionBuilder StateMachineBuilder::AnyStateTransition(std::string destination) {
    auto& list = Desc().anyStateTransitions;
    AnimatorTransitionDesc t;
    t.destination = std::move(destination);
    list.push_back(std::move(t));
    size_t i = list.size() - 1;
    return TransitionBuilder([machine = resolve_, i]() -> AnimatorTransitionDesc& { return machine().anyStateTransitions[i]; });
}

TransitionBuilder StateMachineBuilder::ExitTransition(std::string destination) {
    // Unlike StateBuilder::ExitTransition(), this leaves toExit false and names a destination.
    // Call order matters, as the first entry whose conditions hold is taken.
    auto& list = Desc().exitTransitions;
    AnimatorTransitionDesc t;
    t.destination = std::move(destination);
    list.push_back(std::move(t));
    size_t i = list.size() - 1;
    return TransitionBuilder([machine = resolve_, i]() -> AnimatorTransitionDesc& { return machine().exitTransitions[i]; });
}

StateMachineBuilder& StateMachineBuilder::Behaviour(std::string typeName, StateBehaviourSettings settings) {
    Desc().behaviours.push_back({std::move(typeName), nullptr, std::move(settings)});
    return *this;
}

// The base is initialised before layer_ and its lambda copies `layer`, so the later move takes
// nothing from it. Inherited setters return StateMachineBuilder&, so layer setters go first in a
// chain: Layer("Arms").Weight(0.5f).DefaultState("Idle").
LayerBuilder::LayerBuilder(std::function<AnimatorLayerDesc&()> layer)
    : StateMachineBuilder([layer]() -> AnimatorStateMachineDesc& { return layer().stateMachine; }), layer_(std::move(layer)) {}

LayerBuilder& LayerBuilder::Weight(float weight) {
    layer_().defaultWeight = weight;
    return *this;
}

LayerBuilder& LayerBuilder::IKPass(bool on) {
    layer_().ikPass = on;
    return *this;
}

LayerBuilder& LayerBuilder::Blending(AnimatorLayerBlending blending) {
    layer_().blending = blending;
    return *this;
}

// ---- clips ----

ClipBuilder& ClipBuilder::Loop(bool loop) {
    Desc().loop = loop;
    return *this;
}

ClipBuilder& ClipBuilder::Event(float normalizedTime, std::string functionName, MessageArg argument) {
    Desc().events.push_back({normalizedTime, std::move(functionName), std::move(argument)});
    return *this;
}

ClipBuilder& ClipBuilder::RootVelocity(const Vector3& unitsPerSecond) {
    Desc().rootMotion.velocity = unitsPerSecond;
    return *this;
}

ClipBuilder& ClipBuilder::RootAngularVelocity(const Vector3& degreesPerSecond) {
    Desc().rootMotion.angularVelocity = degreesPerSecond;
    return *this;
}

ClipBuilder& ClipBuilder::RootCurves(AnimationCurve x, AnimationCurve y, AnimationCurve z, AnimationCurve yaw) {
    // One reference can serve all the writes, as nothing is appended in between. Velocities set
    // earlier stay stored beside the curves.
    RootMotion& m = Desc().rootMotion;
    m.useCurves = true;
    m.x = std::move(x);
    m.y = std::move(y);
    m.z = std::move(z);
    m.yaw = std::move(yaw);
    return *this;
}

// ---- the controller ----

AnimatorControllerBuilder::AnimatorControllerBuilder(std::string name) : desc_(std::make_shared<AnimatorControllerDesc>()) {
    desc_->name = std::move(name);
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Float(std::string name, float defaultValue) {
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = AnimatorControllerParameterType::Float;
    // Only the default that goes with the type is set. Parameters are appended without a search,
    // so a second call with the same name adds a second entry.
    p.defaultFloat = defaultValue;
    desc_->parameters.push_back(std::move(p));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Int(std::string name, int defaultValue) {
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = AnimatorControllerParameterType::Int;
    p.defaultInt = defaultValue;
    desc_->parameters.push_back(std::move(p));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Bool(std::string name, bool defaultValue) {
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = AnimatorControllerParameterType::Bool;
    p.defaultBool = defaultValue;
    desc_->parameters.push_back(std::move(p));
    return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::Trigger(std::string name) {
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = AnimatorControllerParameterType::Trigger;
    desc_->parameters.push_back(std::move(p));
    return *this;
}

ClipBuilder AnimatorControllerBuilder::Clip(std::string name, float length) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.length = length;
    // Adds without searching, unlike Layer(), so keep the returned handle to go on editing this
    // clip.
    desc_->clips.push_back(std::move(clip));
    size_t i = desc_->clips.size() - 1;
    // Captures the shared pointer, not `this`, so the handle does not depend on where the builder
    // object sits. A copied builder edits the same description.
    return ClipBuilder([d = desc_, i]() -> AnimationClip& { return d->clips[i]; });
}

LayerBuilder AnimatorControllerBuilder::Layer(std::string name) {
    AnimatorLayerDesc fresh;
    fresh.name = name;
    size_t i = FindOrAdd(desc_->layers, [&](const AnimatorLayerDesc& l) { return l.name == name; }, std::move(fresh));
    return LayerBuilder([d = desc_, i]() -> AnimatorLayerDesc& { return d->layers[i]; });
}

// The description stays with the builder, which can be changed and built again.
std::shared_ptr<const AnimatorController> AnimatorControllerBuilder::Build() const { return AnimatorController::Create(*desc_); }

}  // namespace engine
