#pragma once
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorTypes.h"
#include "engine/anim/Avatar.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Plays a controller on its object: parameters, one state machine per layer, state behaviours,
// clip events (named operations on the object), root motion and the IK pass hooks. The
// AnimatorModule advances every enabled animator once per frame (or per physics step).
//
// On an inactive object the animator is not initialised: writes are ignored and reads give
// defaults. Deactivating the object resets it (state and parameters) when it is activated again,
// unless SetKeepStateOnDisable(true); disabling the component only pauses it.
class Animator : public Behaviour {
public:
    // Clips played faster than this (times their length per second) are refused as data faults.
    static constexpr float kMaxPlaybackSpeed = 1000.0f;
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator() = default;
    explicit Animator(std::shared_ptr<const RuntimeAnimatorController> controller);
    // Templates are copied: the copy keeps the controller, avatar and settings, not runtime state.
    Animator(const Animator& other);
    ~Animator() override;

    static constexpr int StringToHash(std::string_view name) { return AnimatorHash(name); }

    // ---- controller ----
    // Replaces the controller and starts it from its defaults (after the current update when
    // called from a behaviour or an event).
    void SetController(std::shared_ptr<const RuntimeAnimatorController> controller);
    const std::shared_ptr<const RuntimeAnimatorController>& RuntimeController() const { return controller_; }
    bool HasController() const { return controller_ && controller_->Base(); }
    // Bound on an active object: writes are taken and reads tell the state.
    bool IsInitialized() const;
    // Back to the defaults: default states, parameter defaults, no transitions.
    void Rebind();

    // ---- parameters (by id from StringToHash, or by name) ----
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    // Moves the value toward `value` by one critically damped step of `deltaTime`.
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
        SetFloat(StringToHash(name), value, dampTime, deltaTime);
    }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    // Reads bools and triggers (a trigger reads true while it waits to be consumed).
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    // A trigger stays set until a transition that tests it is taken, or until ResetTrigger.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    int ParameterCount() const;
    const AnimatorControllerParameter* GetParameter(int index) const;
    bool HasParameter(int id) const;

    // ---- playback ----
    // Jumps to a state at the next update. layer -1: the first layer that has the state. With the
    // default time a state that already plays goes on; any other starts at 0.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
    // Blends into a state at the next update, over a fraction of the current state's length.
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1, float normalizedTimeOffset = kKeepTime);
    void CrossFade(int stateHash, float normalizedDuration, int layer = -1, float normalizedTimeOffset = kKeepTime);
    // The same with the duration and the offset in seconds.
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1, float timeOffset = kKeepTime);
    void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float timeOffset = kKeepTime);
    bool HasState(int layer, int stateHash) const;
    // There is no recorder; kept so that callers that stop one work.
    void StopPlayback() {}

    float Speed() const { return speed_; }
    void SetSpeed(float speed);
    AnimatorUpdateMode UpdateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
    bool KeepStateOnDisable() const { return keepStateOnDisable_; }
    void SetKeepStateOnDisable(bool keep) { keepStateOnDisable_ = keep; }
    // Advances by `deltaTime` (scaled by Speed()) now; the module calls it once per frame or step.
    void Advance(float deltaTime);

    // ---- layers and state queries ----
    int LayerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view layerName) const;
    // The base layer always weighs 1.
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer) const;

    // ---- state behaviours (this animator's instances) ----
    template <class T>
    T* GetBehaviour() const {
        for (auto* b : AllBehaviours())
            if (auto* t = dynamic_cast<T*>(b)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (auto* b : AllBehaviours())
            if (auto* t = dynamic_cast<T*>(b)) out.push_back(t);
        return out;
    }

    // ---- root motion (layer 0's states, from the last update) ----
    // Given to OnAnimatorMove() of the object's components when any overrides it; otherwise, with
    // ApplyRootMotion(), moved onto the object (through the module's body mover when it takes it).
    bool ApplyRootMotion() const { return applyRootMotion_; }
    void SetApplyRootMotion(bool apply) { applyRootMotion_ = apply; }
    Vector3 DeltaPosition() const { return deltaPosition_; }    // world space
    Quaternion DeltaRotation() const { return deltaRotation_; }  // new rotation = rotation * delta
    Vector3 Velocity() const;                                     // world units per second
    Vector3 AngularVelocity() const;                              // world radians per second
    Vector3 RootPosition() const;
    Quaternion RootRotation() const;

    // ---- IK (recorded; cleared before each update's IK passes) ----
    struct LookAtRecord {
        Vector3 position;
        float weight = 0, bodyWeight = 0, headWeight = 1, eyesWeight = 0, clampWeight = 0.5f;
    };
    struct GoalRecord {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0, rotationWeight = 0;
    };
    struct HintRecord {
        Vector3 position;
        float weight = 0;
    };
    void SetLookAtPosition(const Vector3& position);
    void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0, float clampWeight = 0.5f);
    const LookAtRecord& GetLookAt() const { return lookAt_; }
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
    Quaternion GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }
    void SetIKHintPosition(AvatarIKHint hint, const Vector3& position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    Vector3 GetIKHintPosition(AvatarIKHint hint) const { return Hint(hint).position; }
    float GetIKHintPositionWeight(AvatarIKHint hint) const { return Hint(hint).weight; }
    // Updates whose IK passes ran (the hooks were called for at least one layer).
    int IKPassCount() const { return ikPassCount_; }

    // ---- avatar and bones ----
    void SetAvatar(std::shared_ptr<const Avatar> avatar);
    const std::shared_ptr<const Avatar>& GetAvatar() const { return avatar_; }
    bool HasAvatar() const { return avatar_ != nullptr; }
    // A child transform carrying the bone's name (the avatar's table, or the default one).
    Transform* GetBoneTransform(HumanBodyBones bone) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playback {
        int state = -1;
        float time = 0;      // accumulated normalised time
        float prevTime = 0;  // before the last advance
        bool fresh = false;  // not yet advanced: events at the start time fire
    };
    struct PlayRequest {
        int state = -1;
        float time = kKeepTime;  // normalised, or seconds for fixed-time cross-fades
        bool crossFade = false;
        float duration = 0;
        bool fixed = false;
    };
    struct LayerRun {
        Playback current, next;
        bool started = false;
        bool inTransition = false;
        int transition = -1;  // the controller transition running; -1 for a cross-fade
        float elapsed = 0, duration = 0;  // seconds of animator time
        AnimatorTransitionInfo info;
        float weight = 1;
        std::optional<PlayRequest> pending;
    };
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // of damped float writes
    };
    struct LayerBehaviours {
        std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> states, machines;
    };
    enum class Hook { Enter, Update, Exit };

    const AnimatorController* BaseController() const { return controller_ ? controller_->Base() : nullptr; }
    void Bind();
    void ApplyDeferred();
    ParamValue* WritableParam(int id, AnimatorControllerParameterType type, bool orTrigger = false);
    const ParamValue* ReadableParam(int id, AnimatorControllerParameterType type, bool orTrigger = false) const;
    // The parameter's slot, or -1 (warned once) when missing or of another kind.
    int ParamIndex(int id, AnimatorControllerParameterType type, bool orTrigger) const;
    void WarnParameterOnce(int id, const std::string& text) const;
    void Request(int stateHash, int layer, PlayRequest request, const char* op);
    const GoalRecord& Goal(AvatarIKGoal goal) const;
    const HintRecord& Hint(AvatarIKHint hint) const;
    std::vector<StateMachineBehaviour*> AllBehaviours() const;

    // The update (AnimatorPlayback.cpp). Each returns false when a callback destroyed or
    // deactivated the object, so the update stops.
    bool Step(float dt, const Ref<Animator>& self);
    bool StepLayer(int layer, float dt, const Ref<Animator>& self);
    bool ApplyPending(int layer, const Ref<Animator>& self);
    bool AdvancePlayback(int layer, Playback& p, float dt, bool fireEvents, const Ref<Animator>& self);
    bool EvaluateTransitions(int layer, const Ref<Animator>& self);
    bool BeginTransition(int layer, bool keepNext, int destination, float destTime, float seconds, int transition,
                         const AnimatorTransitionInfo& info, const Ref<Animator>& self);
    bool CallState(Hook hook, int layer, const Playback& p, const Ref<Animator>& self);
    bool CallMachineChanges(int layer, int fromState, int toState, const Ref<Animator>& self, bool enters = true);
    int ResolveExit(int layer, int machine);
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    bool ExitTimeReached(const AnimatorController::Transition& t, int layer, const Playback& source) const;
    void ConsumeTriggers(const AnimatorController::Transition& t);
    void AccumulateRootMotion(int layer);
    bool DeliverRootMotion(const Ref<Animator>& self);
    bool RunIKPasses(const Ref<Animator>& self);
    AnimatorStateInfo MakeInfo(int layer, const Playback& p) const;
    std::vector<AnimatorClipInfo> ClipInfo(int layer, const Playback& p, float weight) const;
    struct BlendPart {
        const AnimationClip* clip = nullptr;
        float weight = 0;
        float timeScale = 1;
    };
    // The clips a state plays with their weights (one of weight 1 for a plain state, none without
    // motion). A blend tree's weights come from its parameters now and sum to 1.
    std::vector<BlendPart> PartsOf(int layer, int state) const;
    // The clip of a plain state; the heaviest child of a blend tree (its events fire).
    const AnimationClip* ClipOf(int layer, int state) const;
    bool LoopOf(int layer, int state) const;
    float LengthOf(int layer, int state) const;
    float SpeedOf(int layer, int state) const;
    float TransitionWeight(const LayerRun& run) const;
    AnimatorTransitionInfo CrossFadeInfo(int layer, int from, int to, float duration, bool fixed) const;
    static bool Alive(const Ref<Animator>& self);

    // Settings (copied with templates).
    std::shared_ptr<const RuntimeAnimatorController> controller_;
    std::shared_ptr<const Avatar> avatar_;
    float speed_ = 1;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    bool applyRootMotion_ = false;
    bool speedRefused_ = false;
    bool keepStateOnDisable_ = false;

    // Runtime state.
    bool bound_ = false;
    bool needsRebind_ = false;
    bool inUpdate_ = false;
    bool pendingRebind_ = false;
    std::optional<std::shared_ptr<const RuntimeAnimatorController>> pendingController_;
    std::vector<ParamValue> params_;
    std::vector<LayerRun> layers_;
    std::vector<LayerBehaviours> behaviours_;
    Vector3 localDelta_;
    Quaternion deltaRotation_;
    Vector3 deltaPosition_;
    float lastDeltaTime_ = 0;
    LookAtRecord lookAt_;
    std::array<GoalRecord, 4> goals_{};
    std::array<HintRecord, 4> hints_{};
    int ikPassCount_ = 0;
    mutable std::array<Ref<Transform>, static_cast<size_t>(HumanBodyBones::LastBone)> boneCache_{};
    mutable std::unordered_set<int> warnedParameters_;
    mutable std::unordered_set<std::string> warnedEvents_;
};

}  // namespace engine
