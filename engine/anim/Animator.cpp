/*
 * Turns a shared, read-only controller into one object's runtime state and gives callers the means
 * to steer and query it. Bind builds params_, layers_ and behaviours_ in the controller's own
 * order, so a controller index also addresses the matching runtime slot. Parameter writes land in
 * params_ at once, while play and cross-fade calls leave a request on a layer. IsInitialized
 * guards these writes and the reads of runtime state; plain controller lookups work without it.
 * While inUpdate_ is set, a controller change or rebind is stored, and ApplyDeferred carries it
 * out later, so the vectors are not rebuilt under a running update.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

using ParamType = AnimatorControllerParameterType;

Animator::Animator(std::shared_ptr<const RuntimeAnimatorController> controller) : controller_(std::move(controller)) {}

// The runtime members are left to their default initialisers, so the copy starts unbound and needs
// its own Awake before it takes writes.
Animator::Animator(const Animator& other)
    : Behaviour(other),
      controller_(other.controller_),
      avatar_(other.avatar_),
      speed_(other.speed_),
      updateMode_(other.updateMode_),
      applyRootMotion_(other.applyRootMotion_),
      keepStateOnDisable_(other.keepStateOnDisable_) {}

Animator::~Animator() = default;

// ---------------------------------------------------------------------------------------------
// Lifecycle and binding.

void Animator::Awake() {
    World::Current().Module<AnimatorModule>().Register(*this);
    // Binding here already sets bound_ and clears needsRebind_, so an OnEnable that follows does
    // not build everything a second time.
    Bind();
}

void Animator::OnEnable() {
    if (!bound_ || needsRebind_) Bind();
}

// Tells a deactivated object from a component that was merely disabled by asking whether the
// object is still active. The reset is just flagged here; the rebuild waits for OnEnable, and
// until then IsInitialized is false.
void Animator::OnDisable() {
    if (!gameObject().ActiveInHierarchy() && !keepStateOnDisable_) needsRebind_ = true;
}

bool Animator::IsInitialized() const {
    return bound_ && !needsRebind_ && gameObject().ActiveInHierarchy() && !gameObject().IsAsset();
}

// Rebuilds all per-controller state from the defaults. Pointers into params_, layers_ or
// behaviours_ do not survive this call.
void Animator::Bind() {
    if (inUpdate_) {  // a callback switched the object off and on: rebuild after the update
        // needsRebind_ is left as it is, so an animator that was waiting for a reset stays
        // uninitialised until the deferred rebuild has run.
        pendingRebind_ = true;
        return;
    }
    bound_ = true;
    needsRebind_ = false;
    params_.clear();
    layers_.clear();
    behaviours_.clear();
    localDelta_ = deltaPosition_ = Vector3::Zero();
    deltaRotation_ = Quaternion::Identity();
    lookAt_ = {};
    goals_ = {};
    hints_ = {};
    boneCache_ = {};
    warnedParameters_.clear();
    const AnimatorController* base = BaseController();
    // Without a controller the animator still counts as bound, with empty vectors. Layer queries
    // therefore check layers_.size() and parameter access checks for a null base.
    if (!base) return;

    for (const auto& p : base->Parameters()) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // The type test makes a trigger start unset even if its defaultBool is true; otherwise a
        // transition could see it as set before SetTrigger was called.
        v.b = p.type == ParamType::Bool && p.defaultBool;
        params_.push_back(v);
    }
    // Creates fresh behaviour instances for one state or machine. A descriptor's own factory wins
    // over the lookup by type name. One that cannot be created is skipped, so the resulting list
    // can be shorter than the descriptors and must not be indexed by them.
    auto make = [&](const std::vector<BehaviourDesc>& descs, const std::string& where) {
        std::vector<std::shared_ptr<StateMachineBehaviour>> out;
        for (const auto& d : descs) {
            std::unique_ptr<StateMachineBehaviour> b = d.factory ? d.factory() : StateMachineBehaviours::Create(d.typeName);
            if (!b) {
                Log::Error("Animator on '" + gameObject().Name() + "': " + where + " names state behaviour '" + d.typeName +
                           "', which is not registered; it is left out");
                continue;
            }
            b->Configure(d.settings);
            out.push_back(std::move(b));
        }
        return out;
    };
    for (int l = 0; l < base->LayerCount(); ++l) {
        const auto& layer = base->GetLayer(l);
        LayerRun run;
        // Layer 0 ignores its defaultWeight, which keeps the rule that the base layer weighs 1;
        // SetLayerWeight keeps it too.
        run.weight = l == 0 ? 1.0f : layer.defaultWeight;
        // Time and previous time both start at the cycle offset. With an offset of 0.25, events
        // before 0.25 are not counted as passed, while the fresh flag lets one exactly at 0.25
        // fire. A negative defaultState leaves the layer's current state at -1.
        if (layer.defaultState >= 0) run.current = {layer.defaultState, layer.states[layer.defaultState].cycleOffset,
                                                    layer.states[layer.defaultState].cycleOffset, true};
        layers_.push_back(run);
        LayerBehaviours lb;
        // One list is pushed per state, even an empty one, so that the state index finds its
        // behaviours; machines follow the same rule.
        for (const auto& s : layer.states) lb.states.push_back(make(s.behaviours, "state '" + s.fullPath + "'"));
        for (const auto& m : layer.machines) lb.machines.push_back(make(m.behaviours, "state machine '" + m.fullPath + "'"));
        behaviours_.push_back(std::move(lb));
    }
}

void Animator::SetController(std::shared_ptr<const RuntimeAnimatorController> controller) {
    if (inUpdate_) {
        // The optional wraps the pointer so that a request to set a null controller differs from
        // having no request.
        pendingController_ = std::move(controller);
        return;
    }
    controller_ = std::move(controller);
    // Before the first Bind it is enough to store the controller, since Awake will bind it. On an
    // inactive object the rebuild is left to the next OnEnable.
    if (bound_) {
        if (gameObject().ActiveInHierarchy()) Bind();
        else needsRebind_ = true;
    }
}

void Animator::Rebind() {
    if (inUpdate_) {
        pendingRebind_ = true;
        return;
    }
    if (!bound_) return;
    if (gameObject().ActiveInHierarchy()) Bind();
    else needsRebind_ = true;
}

// Must run with inUpdate_ already false; otherwise SetController and Rebind would just store their
// requests again.
void Animator::ApplyDeferred() {
    if (pendingController_) {
        auto c = std::move(*pendingController_);
        pendingController_.reset();
        // Setting the controller rebuilds or flags the state itself, so a rebind requested in the
        // same update would repeat the work.
        pendingRebind_ = false;
        SetController(std::move(c));
    }
    if (pendingRebind_) {
        pendingRebind_ = false;
        Rebind();
    }
}

void Animator::SetSpeed(float speed) {
    // NaN and infinities leave the old speed in place. Zero and negative speeds are accepted.
    if (!std::isfinite(speed)) {
        Log::Error("Animator: speed " + std::to_string(speed) + " is not a number; ignored");
        return;
    }
    speed_ = speed;
}

// ---------------------------------------------------------------------------------------------
// Parameters.

void Animator::WarnParameterOnce(int id, const std::string& text) const {
    // The set is keyed by id alone, so a missing parameter and a kind mismatch share one warning
    // per id. Bind clears the set, after which the same id can warn again.
    if (!warnedParameters_.insert(id).second) return;
    Log::Warning("Animator on '" + gameObject().Name() + "': " + text);
}

Animator::ParamValue* Animator::WritableParam(int id, ParamType type, bool orTrigger) {
    int index = ParamIndex(id, type, orTrigger);
    return index < 0 ? nullptr : &params_[index];
}

const Animator::ParamValue* Animator::ReadableParam(int id, ParamType type, bool orTrigger) const {
    int index = ParamIndex(id, type, orTrigger);
    return index < 0 ? nullptr : &params_[index];
}

// Common gate for parameter reads and writes. An uninitialised animator gives -1 without a
// warning; a missing id or wrong kind warns. Callers turn -1 into a null pointer, which makes
// writes do nothing and reads return zero or false.
int Animator::ParamIndex(int id, ParamType type, bool orTrigger) const {
    if (!IsInitialized()) return -1;
    const AnimatorController* base = BaseController();
    int index = base ? base->ParameterIndex(id) : -1;
    // The check against params_ as well as the controller keeps a returned index valid for the
    // runtime slots.
    if (index < 0 || index >= static_cast<int>(params_.size())) {
        WarnParameterOnce(id, "parameter id " + std::to_string(id) + " does not exist");
        return -1;
    }
    ParamType actual = base->Parameters()[index].type;
    if (actual != type && !(orTrigger && actual == ParamType::Trigger)) {
        WarnParameterOnce(id, "parameter '" + base->Parameters()[index].name + "' is not of the kind used with it");
        return -1;
    }
    return index;
}

void Animator::SetFloat(int id, float value) {
    if (ParamValue* p = WritableParam(id, ParamType::Float)) {
        p->f = value;
        // Drops the speed left from damped writes, so the next damped write starts from rest at
        // the new value.
        p->velocity = 0;
    }
}

// The smoothing velocity lives in the parameter between calls, so the caller repeats this each
// frame with the same target to approach it. Infinity means no limit on the rate of change.
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    if (ParamValue* p = WritableParam(id, ParamType::Float))
        p->f = Mathf::SmoothDamp(p->f, value, p->velocity, dampTime, Mathf::Infinity, deltaTime);
}

float Animator::GetFloat(int id) const {
    const ParamValue* p = ReadableParam(id, ParamType::Float);
    return p ? p->f : 0.0f;
}

void Animator::SetInteger(int id, int value) {
    if (ParamValue* p = WritableParam(id, ParamType::Int)) p->i = value;
}

int Animator::GetInteger(int id) const {
    const ParamValue* p = ReadableParam(id, ParamType::Int);
    return p ? p->i : 0;
}

void Animator::SetBool(int id, bool value) {
    if (ParamValue* p = WritableParam(id, ParamType::Bool)) p->b = value;
}

bool Animator::GetBool(int id) const {
    // Passing true for orTrigger lets this read accept triggers, which share the b field with
    // bools. SetBool does not pass it, so a trigger cannot be written as a bool.
    const ParamValue* p = ReadableParam(id, ParamType::Bool, true);
    return p && p->b;
}

void Animator::SetTrigger(int id) {
    if (ParamValue* p = WritableParam(id, ParamType::Trigger)) p->b = true;
}

void Animator::ResetTrigger(int id) {
    if (ParamValue* p = WritableParam(id, ParamType::Trigger)) p->b = false;
}

int Animator::ParameterCount() const {
    const AnimatorController* base = BaseController();
    return base ? static_cast<int>(base->Parameters().size()) : 0;
}

// Reads the controller directly, so it also works on an inactive object. The pointer refers to the
// controller's list and should not be kept across a controller change.
const AnimatorControllerParameter* Animator::GetParameter(int index) const {
    const AnimatorController* base = BaseController();
    if (!base || index < 0 || index >= static_cast<int>(base->Parameters().size())) return nullptr;
    return &base->Parameters()[index];
}

bool Animator::HasParameter(int id) const {
    const AnimatorController* base = BaseController();
    return base && base->ParameterIndex(id) >= 0;
}

// ---------------------------------------------------------------------------------------------
// Play and cross-fade requests, taken at the layer's next update.

void Animator::Request(int stateHash, int layer, PlayRequest request, const char* op) {
    if (!IsInitialized()) return;
    const AnimatorController* base = BaseController();
    if (!base) return;
    if (layer >= base->LayerCount() || layer < -1) {
        Log::Warning("Animator on '" + gameObject().Name() + "': " + op + " on layer " + std::to_string(layer) +
                     ", which does not exist");
        return;
    }
    // With three layers, -1 searches 0 to 2 and stops at the first that has the state; layer 1
    // searches 1 to 1.
    int first = layer < 0 ? 0 : layer, last = layer < 0 ? base->LayerCount() - 1 : layer;
    for (int l = first; l <= last; ++l) {
        int state = base->FindState(l, stateHash);
        if (state < 0) continue;
        request.state = state;
        layers_[l].pending = request;
        return;
    }
    Log::Warning("Animator on '" + gameObject().Name() + "': " + op + ": state id " + std::to_string(stateHash) +
                 " was not found" + (layer < 0 ? std::string() : " on layer " + std::to_string(layer)));
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // Checks the name first so that the warning can show it, since Request knows just the hash.
    // When uninitialised, the call goes on to Request, which returns quietly.
    if (IsInitialized() && BaseController() && !HasState(layer, StringToHash(stateName)))
        Log::Warning("Animator on '" + gameObject().Name() + "': Play: state '" + std::string(stateName) + "' was not found");
    else Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    PlayRequest r;
    r.time = normalizedTime;
    Request(stateHash, layer, r, "Play");
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedTimeOffset) {
    CrossFade(StringToHash(stateName), normalizedDuration, layer, normalizedTimeOffset);
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedTimeOffset) {
    PlayRequest r;
    r.crossFade = true;
    // A negative or non-finite duration becomes 0. The time offset is passed on unchecked because
    // kKeepTime is itself negative infinity.
    r.duration = std::isfinite(normalizedDuration) ? std::max(0.0f, normalizedDuration) : 0.0f;
    r.time = normalizedTimeOffset;
    Request(stateHash, layer, r, "CrossFade");
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float timeOffset) {
    CrossFadeInFixedTime(StringToHash(stateName), seconds, layer, timeOffset);
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float timeOffset) {
    PlayRequest r;
    r.crossFade = true;
    // Marks both the duration and the offset as seconds, so they must not be read as fractions of
    // a state's length.
    r.fixed = true;
    r.duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    r.time = timeOffset;
    Request(stateHash, layer, r, "CrossFadeInFixedTime");
}

bool Animator::HasState(int layer, int stateHash) const {
    const AnimatorController* base = BaseController();
    if (!base) return false;
    if (layer >= 0) return base->FindState(layer, stateHash) >= 0;
    for (int l = 0; l < base->LayerCount(); ++l)
        if (base->FindState(l, stateHash) >= 0) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Layers and state queries.

int Animator::LayerCount() const {
    const AnimatorController* base = BaseController();
    return base ? base->LayerCount() : 0;
}

std::string Animator::GetLayerName(int layer) const {
    const AnimatorController* base = BaseController();
    return base && layer >= 0 && layer < base->LayerCount() ? base->GetLayer(layer).name : std::string();
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    const AnimatorController* base = BaseController();
    for (int l = 0; base && l < base->LayerCount(); ++l)
        if (base->GetLayer(l).name == layerName) return l;
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (!IsInitialized() || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
    return layers_[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // The test is <= 0 rather than < 0 because the base layer's weight is fixed.
    if (!IsInitialized() || layer <= 0 || layer >= static_cast<int>(layers_.size())) return;
    layers_[layer].weight = std::isfinite(weight) ? Mathf::Clamp01(weight) : 0.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!IsInitialized() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    return MakeInfo(layer, layers_[layer].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!IsInitialized() || layer < 0 || layer >= static_cast<int>(layers_.size()) || !layers_[layer].inTransition) return {};
    return MakeInfo(layer, layers_[layer].next);
}

bool Animator::IsInTransition(int layer) const {
    return IsInitialized() && layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[layer].inTransition;
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    AnimatorTransitionInfo info = layers_[layer].info;
    // The stored info describes the transition as a whole; its progress is worked out at the time
    // of the query.
    info.normalizedTime = TransitionWeight(layers_[layer]);
    return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    if (!IsInitialized() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    const LayerRun& run = layers_[layer];
    // Outside a transition the current state has full weight. At a transition weight of 0.3, a
    // blend part of 0.5 reports 0.5 * 0.7 = 0.35 here, and the next state's parts are scaled by
    // 0.3.
    return ClipInfo(layer, run.current, run.inTransition ? 1.0f - TransitionWeight(run) : 1.0f);
}

std::vector<AnimatorClipInfo> Animator::GetNextAnimatorClipInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    const LayerRun& run = layers_[layer];
    return ClipInfo(layer, run.next, TransitionWeight(run));
}

std::vector<AnimatorClipInfo> Animator::ClipInfo(int layer, const Playback& p, float weight) const {
    std::vector<AnimatorClipInfo> out;
    for (const BlendPart& part : PartsOf(layer, p.state))
        if (part.weight > 0) out.push_back(AnimatorClipInfo{part.clip->name, part.clip->length, part.weight * weight});
    return out;
}

// Goes layer by layer, states before machines, and this order decides which instance GetBehaviour
// finds first. The raw pointers refer to instances held in behaviours_, which Bind releases, so
// they should not be kept across a rebind.
std::vector<StateMachineBehaviour*> Animator::AllBehaviours() const {
    std::vector<StateMachineBehaviour*> out;
    for (const auto& lb : behaviours_) {
        for (const auto& list : lb.states)
            for (const auto& b : list) out.push_back(b.get());
        for (const auto& list : lb.machines)
            for (const auto& b : list) out.push_back(b.get());
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Root motion, IK records, bones.

Vector3 Animator::Velocity() const { return lastDeltaTime_ > 0 ? deltaPosition_ / lastDeltaTime_ : Vector3::Zero(); }

Vector3 Animator::AngularVelocity() const {
    // Written as a negated comparison so that a NaN delta time also gives zero.
    if (!(lastDeltaTime_ > 0)) return Vector3::Zero();
    float angle;
    Vector3 axis;
    deltaRotation_.ToAngleAxis(angle, axis);
    // Takes the shorter way round: 350 degrees becomes -10, which over 0.02 s is about -8.7
    // radians per second instead of a large positive rate.
    if (angle > 180) angle -= 360;
    return transform().Rotation() * axis * (angle * Mathf::Deg2Rad / lastDeltaTime_);
}

Vector3 Animator::RootPosition() const { return transform().Position() + deltaPosition_; }

// The turn is multiplied on the right because it is relative to the object's own axes, while
// deltaPosition_ is in world space and is simply added.
Quaternion Animator::RootRotation() const { return transform().Rotation() * deltaRotation_; }

void Animator::SetLookAtPosition(const Vector3& position) {
    if (IsInitialized()) lookAt_.position = position;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
    if (!IsInitialized()) return;
    lookAt_.weight = Mathf::Clamp01(weight);
    lookAt_.bodyWeight = Mathf::Clamp01(bodyWeight);
    lookAt_.headWeight = Mathf::Clamp01(headWeight);
    lookAt_.eyesWeight = Mathf::Clamp01(eyesWeight);
    lookAt_.clampWeight = Mathf::Clamp01(clampWeight);
}

// The mask keeps the index inside the four-entry array: a value of 5 would read slot 1. The
// setters use the same mask, so reads and writes agree.
const Animator::GoalRecord& Animator::Goal(AvatarIKGoal goal) const { return goals_[static_cast<size_t>(goal) & 3]; }
const Animator::HintRecord& Animator::Hint(AvatarIKHint hint) const { return hints_[static_cast<size_t>(hint) & 3]; }

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    if (IsInitialized()) goals_[static_cast<size_t>(goal) & 3].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    if (IsInitialized()) goals_[static_cast<size_t>(goal) & 3].rotation = rotation;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    if (IsInitialized()) goals_[static_cast<size_t>(goal) & 3].positionWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    if (IsInitialized()) goals_[static_cast<size_t>(goal) & 3].rotationWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKHintPosition(AvatarIKHint hint, const Vector3& position) {
    if (IsInitialized()) hints_[static_cast<size_t>(hint) & 3].position = position;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
    if (IsInitialized()) hints_[static_cast<size_t>(hint) & 3].weight = Mathf::Clamp01(weight);
}

void Animator::SetAvatar(std::shared_ptr<const Avatar> avatar) {
    avatar_ = std::move(avatar);
    // The cached transforms were found through the old avatar's bone names.
    boneCache_ = {};
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    size_t i = static_cast<size_t>(bone);
    // The cache has LastBone entries, so LastBone itself and larger values give null.
    if (i >= boneCache_.size()) return nullptr;
    // Bones move between skeletons (seats, ragdolls): a cached one counts only while still below.
    if (Transform* cached = boneCache_[i].Get(); cached && cached->IsChildOf(transform())) return cached;
    const Avatar& avatar = avatar_ ? *avatar_ : *Avatar::Default();
    // Names are tried in the table's order, so an earlier name wins even if a later one also
    // exists below this object.
    for (const auto& name : avatar.BoneNames(bone)) {
        if (Transform* t = transform().FindDeep(name)) {
            boneCache_[i] = t;
            return t;
        }
    }
    // A miss is not remembered: the null entry makes the next call search again, so a bone
    // attached later can be found. Repeated lookups of an absent bone therefore cost a full search
    // each time.
    boneCache_[i] = nullptr;
    return nullptr;
}

}  // namespace engine
