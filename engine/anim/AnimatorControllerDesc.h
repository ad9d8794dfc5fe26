#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorTypes.h"
#include "engine/anim/StateMachineBehaviour.h"

namespace engine {

// The authored form of a controller, as JSON and the C++ builder both write it. AnimatorController
// checks it, resolves its names and compiles it; this form stays readable beside the compiled one.

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorTransitionDesc {
    std::string name;
    // A state or sub-state machine, by a "."-separated path looked up first from the machine that
    // holds the transition, then from the layer's root. Ignored when `toExit`.
    std::string destination;
    bool toExit = false;  // leaves the machine that holds the source state
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.75f;  // normalised time of the source
    float duration = 0.25f;
    bool hasFixedDuration = true;  // seconds; otherwise a fraction of the source's length
    float offset = 0;              // normalised start time of the destination
    TransitionInterruptionSource interruptionSource = TransitionInterruptionSource::None;
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct BehaviourDesc {
    std::string typeName;
    StateMachineBehaviours::Factory factory;  // when empty, the registry makes it by type name
    StateBehaviourSettings settings;
};

// A state's motion blended from several clips by one float parameter (1D: by thresholds) or two
// (2D: freeform cartesian, by positions). The children share the state's normalised time.
enum class BlendTreeType { Simple1D, Freeform2D };

struct BlendTreeChildDesc {
    std::string clip;      // a clip of the controller by name
    float threshold = 0;   // 1D
    float x = 0, y = 0;    // 2D
    float timeScale = 1;   // the child's own speed inside the tree
};

struct BlendTreeDesc {
    BlendTreeType type = BlendTreeType::Simple1D;
    std::string parameter;   // 1D, and x of 2D
    std::string parameterY;  // 2D
    std::vector<BlendTreeChildDesc> children;
};

struct AnimatorStateDesc {
    std::string name;
    std::string clip;              // a clip of the controller by name; empty for a state without motion
    std::optional<BlendTreeDesc> blendTree;  // replaces `clip` when set
    std::optional<float> length;   // makes the clip in place when the controller has none of that name
    std::optional<bool> loop;      // overrides the clip's own flag
    float speed = 1;
    std::string speedParameter;    // a float parameter multiplying the speed
    float cycleOffset = 0;         // normalised time at which the state starts
    std::vector<std::string> tags;
    std::vector<BehaviourDesc> behaviours;
    std::vector<AnimatorTransitionDesc> transitions;
};

struct AnimatorStateMachineDesc {
    std::string name;
    std::string defaultState;  // a state or sub-machine of this machine; the first state when empty
    std::vector<AnimatorStateDesc> states;
    std::vector<AnimatorStateMachineDesc> stateMachines;
    // Checked every update in any state of the layer (they may interrupt running transitions).
    std::vector<AnimatorTransitionDesc> anyStateTransitions;
    // Where playback goes when a state inside leaves through the exit: the first whose conditions
    // hold (exit times do not apply); without one the parent machine's default state.
    std::vector<AnimatorTransitionDesc> exitTransitions;
    std::vector<BehaviourDesc> behaviours;
};

enum class AnimatorLayerBlending { Override, Additive };

struct AnimatorLayerDesc {
    std::string name;
    float defaultWeight = 1;
    bool ikPass = false;
    AnimatorLayerBlending blending = AnimatorLayerBlending::Override;
    AnimatorStateMachineDesc stateMachine;
};

struct AnimatorControllerDesc {
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayerDesc> layers;
};

}  // namespace engine
