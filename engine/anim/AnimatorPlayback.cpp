// The animator's update: per layer, pending play requests, time and clip events, transitions with
// their behaviour callbacks; then root motion and the IK passes. Callbacks may destroy or
// deactivate the object; every step that calls out reports whether the update may go on.
#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// The components of `go` that override the hook `bit` and may be called now.
std::vector<Ref<Component>> HookReceivers(GameObject& go, uint32_t bit) {
    // References, not pointers: one receiver may destroy another before its turn, so callers test
    // each one again before the call.
    std::vector<Ref<Component>> out;
    for (size_t i = 0; i < go.ComponentCount(); ++i) {
        Component* c = go.ComponentAt(i);
        if ((c->Engine().hooks & bit) && c->IsActiveAndEnabled() && !c->IsDestroying()) out.emplace_back(c);
    }
    return out;
}

// Looks at the message tables only; a disabled component that has the handler still counts as a
// receiver.
bool HasReceiver(GameObject& go, std::string_view name) {
    for (size_t i = 0; i < go.ComponentCount(); ++i) {
        const MessageTable* table = go.ComponentAt(i)->Messages();
        if (table && table->Has(name)) return true;
    }
    return false;
}

}  // namespace

// Asked after each call into user code. Once it is false, the false result travels up to Advance
// and the remaining steps are skipped. The reference is tested first because the object can't be
// asked once it is gone.
bool Animator::Alive(const Ref<Animator>& self) { return self && self->gameObject().ActiveInHierarchy(); }

void Animator::Advance(float deltaTime) {
    // The flag turns a nested Advance from a callback into a no-op, so layers are never stepped
    // while an outer step is halfway through them.
    if (inUpdate_ || !IsInitialized() || !BaseController()) return;
    // A NaN here would reach the elapsed time of a blend, which could then never compare as
    // finished.
    if (!std::isfinite(deltaTime)) deltaTime = 0;
    Ref<Animator> self(this);
    auto keep = controller_;  // callbacks may drop the last other owner
    inUpdate_ = true;
    try {
        lastDeltaTime_ = deltaTime;
        // The order matters: root motion needs the deltas that Step gathers, and IK callbacks see
        // the object already moved. A false result skips the rest.
        if (Step(deltaTime * speed_, self) && DeliverRootMotion(self)) RunIKPasses(self);
    } catch (const std::exception& e) {
        // A callback may destroy the animator and then throw, so the name is read only while the
        // reference still holds.
        Log::Exception("Animator on '" + (self ? gameObject().Name() : std::string("(destroyed)")) + "': " + e.what());
    }
    // After destruction no member may be touched, not even the flag.
    if (!self) return;
    inUpdate_ = false;
    // Also reached after an exception or when the object was deactivated, and only once the flag
    // is down.
    ApplyDeferred();
}

bool Animator::Step(float dt, const Ref<Animator>& self) {
    localDelta_ = Vector3::Zero();
    deltaRotation_ = Quaternion::Identity();
    deltaPosition_ = Vector3::Zero();
    for (int l = 0; l < static_cast<int>(layers_.size()); ++l)
        if (!StepLayer(l, dt, self)) return false;
    // Layers gather the movement in local space; it is turned to world space once, with the
    // rotation the object has after the layers' callbacks. The rotation delta stays local and is
    // multiplied on the right when applied.
    deltaPosition_ = transform().Rotation() * localDelta_;
    return true;
}

// One layer's update in fixed order: first entry, pending request, time and events, root motion,
// end of a blend, new transitions, update callbacks. False means a callback ended the object's
// life or activity.
bool Animator::StepLayer(int l, float dt, const Ref<Animator>& self) {
    const auto& layer = BaseController()->GetLayer(l);
    if (layer.states.empty()) return true;
    if (!layers_[l].started) {
        // Set before the callbacks, so a stop or an exception inside them does not enter the first
        // state again on the next update.
        layers_[l].started = true;
        Playback first = layers_[l].current;
        if (first.state < 0) return true;
        if (!CallMachineChanges(l, -1, first.state, self) || !CallState(Hook::Enter, l, first, self)) return false;
    }
    if (!ApplyPending(l, self)) return false;

    LayerRun& run = layers_[l];
    if (run.current.state < 0) return true;
    // The first layer fires clip events whatever its weight; a higher layer at zero weight still
    // advances in time but stays silent.
    const bool events = l == 0 || run.weight > 0;
    if (!AdvancePlayback(l, run.current, dt, events, self)) return false;
    if (run.inTransition && !AdvancePlayback(l, run.next, dt, events, self)) return false;
    // The absolute value lets a blend finish when the animator runs backwards. State speeds don't
    // affect the blend's pace, but the animator's speed does, as it is already in dt.
    if (run.inTransition) run.elapsed += std::fabs(dt);
    // Has to run before the blend is closed below, because it needs both sides and the blend
    // weight of this update.
    if (l == 0) AccumulateRootMotion(l);
    if (run.inTransition && run.elapsed >= run.duration) {
        // The blend is over: the next state takes the current place with its time intact. The
        // layer is made consistent before the old state hears its exit. Machine exits and enters
        // were already sent when the blend began.
        Playback old = run.current;
        run.current = run.next;
        run.next = {};
        run.inTransition = false;
        run.transition = -1;
        run.info = {};
        if (!CallState(Hook::Exit, l, old, self)) return false;
    }
    // Comes after the blend is closed, so a transition out of the newly current state can start in
    // the same update.
    if (!EvaluateTransitions(l, self)) return false;
    Playback current = run.current;
    // A state entered in this update gets its update callback too, with its time still at the
    // start offset.
    if (!CallState(Hook::Update, l, current, self)) return false;
    if (run.inTransition) {
        Playback next = run.next;
        if (!CallState(Hook::Update, l, next, self)) return false;
    }
    return true;
}

// Carries out a stored play or cross-fade request, at most one per layer and update.
bool Animator::ApplyPending(int l, const Ref<Animator>& self) {
    LayerRun& run = layers_[l];
    if (!run.pending) return true;
    PlayRequest r = *run.pending;
    // Cleared before any callback can run, so a request stored meanwhile is not wiped.
    run.pending.reset();
    // A non-finite time marks a request that names no start time.
    const bool keepTime = !std::isfinite(r.time);
    if (!r.crossFade) {
        // Playing the state that already plays alone, with no time given, changes nothing. During
        // a blend the request goes on, as it must end the blend.
        if (keepTime && run.current.state == r.state && !run.inTransition) return true;
        float t = r.time;
        // Without a given time the state keeps the time it has on whichever side of a blend it
        // plays; otherwise it starts at 0.
        if (keepTime) t = run.current.state == r.state ? run.current.time : run.inTransition && run.next.state == r.state ? run.next.time : 0.0f;
        return BeginTransition(l, false, r.state, t, 0, -1, {}, self);
    }
    // The state the layer is heading for; a cross-fade to it without a time would only restart the
    // same blend.
    int busy = run.inTransition ? run.next.state : run.current.state;
    if (keepTime && busy == r.state) return true;
    // Playback time is normalised, so fixed seconds are divided by the length: 1 second into a 2
    // second state is 0.5.
    float offset = keepTime ? 0.0f : r.fixed ? r.time / LengthOf(l, r.state) : r.time;
    // Interrupting a blend keeps its heavier side: 0.3 of 0.5 seconds gives weight 0.6 and keeps
    // the next state. At exactly 0.5 the next state is kept as well.
    bool keepNext = run.inTransition && TransitionWeight(run) >= 0.5f;
    int kept = keepNext ? run.next.state : run.current.state;
    // A normalised duration is measured in lengths of the kept state: 0.25 of a 2 second state
    // blends for 0.5 seconds.
    float seconds = r.fixed ? r.duration : r.duration * LengthOf(l, kept);
    return BeginTransition(l, keepNext, r.state, offset, seconds, -1, CrossFadeInfo(l, kept, r.state, r.duration, r.fixed), self);
}

// Moves one playback forward and sends the clip events it passed. Time counts in lengths of the
// state and is not wrapped, so 2.25 is a quarter into the third loop.
bool Animator::AdvancePlayback(int l, Playback& p, float dt, bool fireEvents, const Ref<Animator>& self) {
    const AnimationClip* clip = ClipOf(l, p.state);
    const bool loop = LoopOf(l, p.state);
    p.prevTime = p.time;
    float speed = SpeedOf(l, p.state);
    // Written as a negated comparison because NaN fails every comparison and must be refused too.
    if (!(std::fabs(speed) <= kMaxPlaybackSpeed)) {
        // NaN, infinite or absurd (a default of 1e20): the clip holds still, said once per animator.
        if (!speedRefused_) Log::Error("Animator: playback speed " + std::to_string(speed) + " refused; the clip holds still");
        speedRefused_ = true;
        speed = 0;
    }
    // With dt 0.5, speed 1 and length 2 the time grows by 0.25. LengthOf never returns zero, so
    // the division holds.
    p.time += dt * speed / LengthOf(l, p.state);
    if (!std::isfinite(p.time)) p.time = p.prevTime;
    // Only the lower end is clamped. Time past 1 keeps growing, which lets exit times above 1 be
    // reached.
    if (!loop && p.time < 0) p.time = 0;
    // Only the first advance counts the start point itself, so an event placed there is due; later
    // that point belongs to the update before. The mark is cleared even when events are muted, so
    // a layer gaining weight later does not fire it late.
    const bool inclusive = p.fresh;
    p.fresh = false;
    if (!fireEvents || !clip || clip->events.empty()) return true;

    std::vector<const AnimationEvent*> due;
    DueClipEvents(*clip, loop, p.prevTime, p.time, inclusive, due);
    if (due.empty()) return true;
    // Handlers may swap the clip (override controllers): send copies.
    std::vector<AnimationEvent> calls;
    for (const auto* e : due) calls.push_back(*e);
    // Copied for the warning below, since the clip may be gone after a handler has run.
    const std::string clipName = clip->name;
    for (const auto& e : calls) {
        GameObject& go = gameObject();
        // Asked again for each event, because an earlier handler may have added or removed
        // components.
        if (!HasReceiver(go, e.functionName)) {
            // insert reports true only for a new name, so a missing receiver is warned about once
            // per name.
            if (warnedEvents_.insert(e.functionName).second)
                Log::Warning("Animator on '" + go.Name() + "': event '" + e.functionName + "' of clip '" + clipName +
                             "' has no receiver");
            continue;
        }
        go.SendMessage(e.functionName, e.argument);
        if (!Alive(self)) return false;
    }
    return true;
}

// Adds the root's movement between the previous and the present time. In a blend both sides are
// measured over the same update and mixed by the blend weight.
void Animator::AccumulateRootMotion(int l) {
    const LayerRun& run = layers_[l];
    auto delta = [&](const Playback& p, Vector3& pos, Quaternion& rot) {
        pos = Vector3::Zero();
        rot = Quaternion::Identity();
        const bool loop = LoopOf(l, p.state);
        // A blend tree moves the root by its children's displacements, weighted.
        for (const BlendPart& part : PartsOf(l, p.state)) {
            const AnimationClip* clip = part.clip;
            if (!clip->HasRootMotion() || part.weight <= 0) continue;
            // With weights 0.25 and 0.75 and displacements of 1 and 2 units, the tree moves 1.75
            // units.
            pos += (clip->RootPositionAt(p.time, loop) - clip->RootPositionAt(p.prevTime, loop)) * part.weight;
            rot = rot * Quaternion::AngleAxis((clip->RootAngleAt(p.time, loop) - clip->RootAngleAt(p.prevTime, loop)) * part.weight,
                                              clip->RootAxis());
        }
    };
    Vector3 pos;
    Quaternion rot;
    delta(run.current, pos, rot);
    if (run.inTransition) {
        Vector3 nextPos;
        Quaternion nextRot;
        delta(run.next, nextPos, nextRot);
        // The elapsed time already includes this update, so the last step of a blend has weight 1
        // and moves by the next state alone.
        float w = TransitionWeight(run);
        pos = Vector3::LerpUnclamped(pos, nextPos, w);
        rot = Quaternion::Slerp(rot, nextRot, w);
    }
    localDelta_ += pos;
    deltaRotation_ = deltaRotation_ * rot;
}

// Picks at most one transition and starts it. Any-state transitions go first, then those of the
// playing states; within a list the first that holds wins.
bool Animator::EvaluateTransitions(int l, const Ref<Animator>& self) {
    const auto& layer = BaseController()->GetLayer(l);
    LayerRun& run = layers_[l];
    int chosen = -1;
    bool fromNext = false;
    const int busy = run.inTransition ? run.next.state : run.current.state;
    for (int index : layer.anyStateTransitions) {
        const auto& t = layer.transitions[index];
        // The running transition can't interrupt itself; while its conditions still hold it would
        // otherwise restart in every update.
        if (!t.valid || (run.inTransition && run.transition == index)) continue;
        // Compared with the state the layer is heading for, so during a blend the destination
        // counts as self, not the source.
        if (t.destination == busy && !t.desc.canTransitionToSelf) continue;
        if (ExitTimeReached(t, l, run.current) && ConditionsHold(t)) {
            chosen = index;
            break;
        }
    }
    auto firstOf = [&](const Playback& p, bool next) {
        for (int index : layer.states[p.state].transitions) {
            const auto& t = layer.transitions[index];
            if (!t.valid || (run.inTransition && run.transition == index)) continue;
            if (ExitTimeReached(t, l, p) && ConditionsHold(t)) {
                chosen = index;
                fromNext = next;
                return true;
            }
        }
        return false;
    };
    if (chosen < 0) {
        if (!run.inTransition) {
            firstOf(run.current, false);
        } else {
            using S = TransitionInterruptionSource;
            // A cross-fade has no transition index and so no interruption source: only any-state
            // transitions or a new request can cut it short.
            S source = run.transition >= 0 ? layer.transitions[run.transition].desc.interruptionSource : S::None;
            switch (source) {
                case S::None: break;
                case S::Source: firstOf(run.current, false); break;
                case S::Destination: firstOf(run.next, true); break;
                // The short-circuit sets the priority: the second side is asked only when the
                // first has nothing to offer.
                case S::SourceThenDestination: firstOf(run.current, false) || firstOf(run.next, true); break;
                case S::DestinationThenSource: firstOf(run.next, true) || firstOf(run.current, false); break;
            }
        }
    }
    if (chosen < 0) return true;

    const auto& t = layer.transitions[chosen];
    // Triggers are spent before the exit is resolved, so one used here no longer satisfies an exit
    // transition further up.
    ConsumeTriggers(t);
    const int destination = t.destination >= 0 ? t.destination : ResolveExit(l, t.exitMachine);
    if (destination < 0) return true;
    // An interrupted blend keeps the side the new transition leaves from (the heavier one for
    // any-state transitions); the other side ends at once.
    bool keepNext = run.inTransition && (t.anyState ? TransitionWeight(run) >= 0.5f : fromNext);
    int kept = keepNext ? run.next.state : run.current.state;
    float seconds = t.desc.hasFixedDuration ? t.desc.duration : t.desc.duration * LengthOf(l, kept);
    AnimatorTransitionInfo info;
    info.fullPathHash = t.fullPathHash;
    info.nameHash = t.nameHash;
    info.userNameHash = t.userNameHash;
    // Reported in the unit the transition is set up with, while the layer itself runs on seconds.
    info.duration = t.desc.duration;
    info.durationUnit = t.desc.hasFixedDuration ? DurationUnit::Fixed : DurationUnit::Normalized;
    info.anyState = t.anyState;
    return BeginTransition(l, keepNext, destination, t.desc.offset, seconds, chosen, info, self);
}

// Puts the layer into its new state and then sends the callbacks. All fields are written first, so
// a callback that queries the animator sees the new situation.
bool Animator::BeginTransition(int l, bool keepNext, int destination, float destTime, float seconds, int transition,
                               const AnimatorTransitionInfo& info, const Ref<Animator>& self) {
    LayerRun& run = layers_[l];
    // Copies, because both sides of the layer are overwritten below.
    const Playback kept = keepNext ? run.next : run.current;
    std::optional<Playback> dropped;
    if (run.inTransition) dropped = keepNext ? run.current : run.next;
    const Playback entering{destination, destTime, destTime, true};
    auto dropOld = [&]() {
        // The side that is cut off hears its exit now. Machine enters are left out, as the kept
        // side is not entered anew.
        return !dropped || (CallState(Hook::Exit, l, *dropped, self) && CallMachineChanges(l, dropped->state, kept.state, self, false));
    };
    // Zero, negative and NaN durations all switch at once: the old state exits, machines change,
    // and the new state enters within this call.
    if (!(seconds > 0)) {
        run.inTransition = false;
        run.transition = -1;
        run.info = {};
        run.next = {};
        run.current = entering;
        return dropOld() && CallState(Hook::Exit, l, kept, self) && CallMachineChanges(l, kept.state, destination, self) &&
               CallState(Hook::Enter, l, entering, self);
    }
    run.current = kept;
    run.next = entering;
    run.inTransition = true;
    run.transition = transition;
    run.elapsed = 0;
    run.duration = seconds;
    run.info = info;
    // In a timed blend the kept state hears its exit only when the blend ends, but machine changes
    // are sent right away.
    return dropOld() && CallMachineChanges(l, kept.state, destination, self) && CallState(Hook::Enter, l, entering, self);
}

// Finds the state to enter when a machine is left. It follows the first exit transition whose
// conditions hold, machine by machine, until one names a state. If none holds, the parent's
// default state is used, or the root's own at the top.
int Animator::ResolveExit(int l, int machine) {
    const auto& layer = BaseController()->GetLayer(l);
    int m = machine;
    // Exit transitions may lead in a circle; the bound stops the walk after one step more than
    // there are machines and falls back to the layer's default state.
    for (int depth = 0; depth < static_cast<int>(layer.machines.size()) + 1; ++depth) {
        bool followed = false;
        for (int index : layer.machines[m].exitTransitions) {
            const auto& t = layer.transitions[index];
            if (!t.valid || !ConditionsHold(t)) continue;
            // Each hop spends its triggers, so a trigger can't carry the walk through two
            // machines.
            ConsumeTriggers(t);
            if (t.destination >= 0) return t.destination;
            m = t.exitMachine;
            followed = true;
            break;
        }
        if (!followed) {
            int parent = layer.machines[m].parent;
            return layer.machines[parent < 0 ? 0 : parent].defaultState;
        }
    }
    return layer.defaultState;
}

// All conditions must hold; a transition without conditions always passes.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    const auto& params = BaseController()->Parameters();
    for (const auto& c : t.conditions) {
        const ParamValue& v = params_[c.parameter];
        const float number = params[c.parameter].type == AnimatorControllerParameterType::Float ? v.f : static_cast<float>(v.i);
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: holds = v.b; break;
            case AnimatorConditionMode::IfNot: holds = !v.b; break;
            case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
            case AnimatorConditionMode::Less: holds = number < c.threshold; break;
            // Compares whole numbers with the threshold rounded, halves away from zero: 2.5
            // matches 3.
            case AnimatorConditionMode::Equals: holds = v.i == static_cast<int>(std::lround(c.threshold)); break;
            case AnimatorConditionMode::NotEqual: holds = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorController::Transition& t, int l, const Playback& source) const {
    if (!t.desc.hasExitTime) return true;
    const float e = t.desc.exitTime;
    // A looping source below 1: once per loop, in the update that passes it.
    if (LoopOf(l, source.state) && e < 1) {
        if (source.time == source.prevTime) return false;
        // Ordered so that backward playback works as well. The range excludes lo and includes hi.
        // Exit time 0.25 with time going from 1.1 to 1.3 gives k = 1, and 1.25 is passed; from 1.3
        // to 1.6 it gives k = 2, and 2.25 is not. An exit time of 0 is first passed at 1, not at
        // the start.
        double lo = std::min(source.prevTime, source.time), hi = std::max(source.prevTime, source.time);
        double k = std::floor(lo - e) + 1;  // the first loop whose exit point lies after lo
        return k + e <= hi;
    }
    // Here the condition stays true once passed, so conditions that become true later can still
    // fire the transition. For a looping source, 2.5 means midway through the third loop.
    return source.time >= e;
}

void Animator::ConsumeTriggers(const AnimatorController::Transition& t) {
    for (int p : t.triggers) params_[p].b = false;
}

// Calls the state's own behaviours first, then those of its machines from the innermost up to the
// root.
bool Animator::CallState(Hook hook, int l, const Playback& p, const Ref<Animator>& self) {
    if (p.state < 0) return true;
    const auto& layer = BaseController()->GetLayer(l);
    const auto& lb = behaviours_[l];
    // Counted beforehand so that a state nobody listens to costs no list and no state info.
    size_t count = lb.states[p.state].size();
    for (int m = layer.states[p.state].machine; m >= 0; m = layer.machines[m].parent) count += lb.machines[m].size();
    if (count == 0) return true;
    // A copy of shared pointers: the behaviours stay alive and the loop stays valid if a callback
    // changes the animator's lists.
    std::vector<std::shared_ptr<StateMachineBehaviour>> list = lb.states[p.state];
    for (int m = layer.states[p.state].machine; m >= 0; m = layer.machines[m].parent)
        list.insert(list.end(), lb.machines[m].begin(), lb.machines[m].end());
    // Taken once, so all behaviours of this call see the same times, whatever an earlier one
    // changed.
    const AnimatorStateInfo info = MakeInfo(l, p);
    for (const auto& b : list) {
        switch (hook) {
            case Hook::Enter: b->OnStateEnter(*this, info, l); break;
            case Hook::Update: b->OnStateUpdate(*this, info, l); break;
            case Hook::Exit: b->OnStateExit(*this, info, l); break;
        }
        if (!Alive(self)) return false;
    }
    return true;
}

// Sends the machine exits and enters between two states. With A inside the root, B inside A, and C
// beside A, going from B to C leaves B, then A, and enters C. A missing source state, as at the
// first entry, only enters.
bool Animator::CallMachineChanges(int l, int fromState, int toState, const Ref<Animator>& self, bool enters) {
    const AnimatorController* base = BaseController();
    const auto& layer = base->GetLayer(l);
    const int fromMachine = fromState >= 0 ? layer.states[fromState].machine : -1;
    const int toMachine = toState >= 0 ? layer.states[toState].machine : -1;
    // The layer's root machine is never entered or left; its behaviours hear the states only.
    for (int m = fromMachine; m > 0; m = layer.machines[m].parent) {
        // A machine that also holds the target is not left, and neither are its parents, so the
        // walk can stop.
        if (toMachine >= 0 && base->MachineWithin(l, toMachine, m)) break;
        auto list = behaviours_[l].machines[m];
        for (const auto& b : list) {
            b->OnStateMachineExit(*this, layer.machines[m].fullPathHash);
            if (!Alive(self)) return false;
        }
    }
    if (!enters) return true;
    std::vector<int> chain;
    // Collected from the inside out and called in reverse, so a parent is entered before its
    // child.
    for (int m = toMachine; m > 0; m = layer.machines[m].parent) {
        if (fromMachine >= 0 && base->MachineWithin(l, fromMachine, m)) break;
        chain.push_back(m);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto list = behaviours_[l].machines[*it];
        for (const auto& b : list) {
            b->OnStateMachineEnter(*this, layer.machines[*it].fullPathHash);
            if (!Alive(self)) return false;
        }
    }
    return true;
}

// Hands the gathered motion to one taker: the move callbacks if there are any, else the body
// mover, else the transform.
bool Animator::DeliverRootMotion(const Ref<Animator>& self) {
    GameObject& go = gameObject();
    const auto receivers = HookReceivers(go, kHookAnimatorMove);
    // With receivers present nothing is applied here, whatever the root motion setting; moving the
    // object is then up to them.
    if (!receivers.empty()) {
        for (const auto& r : receivers) {
            // An earlier receiver may have destroyed this one.
            if (Component* c = r.Get()) c->OnAnimatorMove();
            if (!Alive(self)) return false;
        }
        return true;
    }
    if (!applyRootMotion_ || (deltaPosition_.SqrMagnitude() == 0 && deltaRotation_.Equals(Quaternion::Identity()))) return true;
    const auto& mover = World::Current().Module<AnimatorModule>().GetBodyMover();
    // The mover can refuse the object by returning false. When it accepts, it has run outside
    // code, so the object is checked again.
    if (mover && mover(go, deltaPosition_, deltaRotation_)) return Alive(self);
    Transform& t = transform();
    // The position delta is in world space and is added; the rotation delta is local and goes on
    // the right.
    t.SetPositionAndRotation(t.Position() + deltaPosition_, t.Rotation() * deltaRotation_);
    return true;
}

bool Animator::RunIKPasses(const Ref<Animator>& self) {
    const AnimatorController* base = BaseController();
    bool cleared = false;
    for (int l = 0; l < base->LayerCount(); ++l) {
        if (!base->GetLayer(l).ikPass) continue;
        // Targets are cleared once per update, before the first layer with an IK pass, so what one
        // layer's callbacks set is still there for later layers. Without such a layer the old
        // targets stay.
        if (!cleared) {
            cleared = true;
            lookAt_ = {};
            goals_ = {};
            hints_ = {};
            ++ikPassCount_;
        }
        // Gathered anew for each layer, since callbacks may enable, disable or add components.
        for (const auto& r : HookReceivers(gameObject(), kHookAnimatorIK)) {
            if (Component* c = r.Get()) c->OnAnimatorIK(l);
            if (!Alive(self)) return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// What a state plays.

namespace {

// Weights of a 1D tree: linear between the two thresholds around v, clamped at the ends.
void Weights1D(const std::vector<AnimatorController::State::BlendChild>& children, float v, std::vector<float>& w) {
    const size_t n = children.size();
    w.assign(n, 0.0f);
    // Needs at least one child, and thresholds in ascending order for the search below.
    if (v <= children.front().threshold) {
        w.front() = 1;
        return;
    }
    if (v >= children.back().threshold) {
        w.back() = 1;
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        float a = children[i].threshold, b = children[i + 1].threshold;
        if (v >= a && v <= b) {
            // For thresholds 0, 2 and 6 and a value of 3, t is 0.25 and the weights are 0, 0.75
            // and 0.25. Equal thresholds would divide by zero; the first of the two takes it all.
            float t = b > a ? (v - a) / (b - a) : 0.0f;
            w[i] = 1 - t;
            w[i + 1] = t;
            return;
        }
    }
}

// Freeform cartesian weights (gradient bands): each child's influence falls off toward every other
// child's position; the result is normalised. A point on a child gives that child alone.
void Weights2D(const std::vector<AnimatorController::State::BlendChild>& children, float x, float y, std::vector<float>& w) {
    const size_t n = children.size();
    w.assign(n, 0.0f);
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        float px = x - children[i].x, py = y - children[i].y;
        float wi = 1;
        for (size_t j = 0; j < n && wi > 0; ++j) {
            if (j == i) continue;
            float dx = children[j].x - children[i].x, dy = children[j].y - children[i].y;
            float len2 = dx * dx + dy * dy;
            if (len2 <= 0) continue;  // two children on one point: the first keeps it
            // The fraction is how far the point lies along the way to the other child. With
            // children at (0,0) and (1,0) and the point at (0.25,0), the first gets 0.75 and the
            // second 0.25. The smallest result over all the others counts.
            wi = std::min(wi, Mathf::Clamp01(1 - (px * dx + py * dy) / len2));
        }
        w[i] = wi;
        sum += wi;
    }
    if (sum > 0) {
        for (float& v : w) v /= sum;
    } else {
        // No child has influence: the first one plays, so the weights still add up to 1. The list
        // must not be empty.
        w[0] = 1;
    }
}

}  // namespace

// Lists the clips a state plays with their weights. Clips are resolved through the animator's own
// controller, not the base, so replacements take effect. A child without a clip is left out and
// the others keep their weights.
std::vector<Animator::BlendPart> Animator::PartsOf(int l, int state) const {
    std::vector<BlendPart> out;
    if (state < 0) return out;
    const auto& s = BaseController()->GetLayer(l).states[state];
    if (!s.IsBlendTree()) {
        if (const AnimationClip* clip = controller_->ResolveClip(s.clip)) out.push_back({clip, 1.0f, 1.0f});
        return out;
    }
    auto param = [&](int index) {
        float v = index >= 0 ? params_[index].f : 0.0f;
        // A NaN would match no range in the 1D weights and leave every child at zero.
        return std::isfinite(v) ? v : 0.0f;
    };
    std::vector<float> w;
    if (s.blendType == BlendTreeType::Simple1D) Weights1D(s.blend, param(s.blendParameter), w);
    else Weights2D(s.blend, param(s.blendParameter), param(s.blendParameterY), w);
    for (size_t i = 0; i < s.blend.size(); ++i)
        if (const AnimationClip* clip = controller_->ResolveClip(s.blend[i].clip))
            out.push_back({clip, w[i], s.blend[i].timeScale});
    return out;
}

const AnimationClip* Animator::ClipOf(int l, int state) const {
    if (state < 0) return nullptr;
    const auto& s = BaseController()->GetLayer(l).states[state];
    if (!s.IsBlendTree()) return controller_->ResolveClip(s.clip);
    const AnimationClip* best = nullptr;
    float bestWeight = -1;
    // The heaviest child stands for the whole tree, in events for example; on equal weights the
    // earlier child wins.
    for (const BlendPart& part : PartsOf(l, state))
        if (part.weight > bestWeight) {
            best = part.clip;
            bestWeight = part.weight;
        }
    return best;
}

bool Animator::LoopOf(int l, int state) const {
    if (state < 0) return false;
    const AnimationClip* clip = ClipOf(l, state);
    // A loop setting on the state overrides the clip's; with neither, the state does not loop.
    return BaseController()->GetLayer(l).states[state].loop.value_or(clip && clip->loop);
}

// Length in seconds of one pass through the state, at speed 1. Callers divide by it, so a missing
// or empty clip gives 1 instead of 0.
float Animator::LengthOf(int l, int state) const {
    if (state >= 0 && BaseController()->GetLayer(l).states[state].IsBlendTree()) {
        // The children share the normalised time: the tree's cycle is their weighted length.
        float length = 0;
        // Weights 0.75 and 0.25 on clips of 1 and 2 seconds give 1.25 seconds; a time scale of 2
        // halves a child's share.
        for (const BlendPart& part : PartsOf(l, state)) length += part.weight * part.clip->length / part.timeScale;
        return length > 0 ? length : 1.0f;
    }
    const AnimationClip* clip = ClipOf(l, state);
    return clip && clip->length > 0 ? clip->length : 1.0f;
}

// Needs a valid state index, unlike LengthOf. The parameter can make the product any value;
// AdvancePlayback does the range check.
float Animator::SpeedOf(int l, int state) const {
    const auto& s = BaseController()->GetLayer(l).states[state];
    return s.speed * (s.speedParameter >= 0 ? params_[s.speedParameter].f : 1.0f);
}

// The share of the next state: 0 outside a blend, then rising to 1 over the duration.
float Animator::TransitionWeight(const LayerRun& run) const {
    if (!run.inTransition) return 0;
    return run.duration > 0 ? Mathf::Clamp01(run.elapsed / run.duration) : 1.0f;
}

AnimatorTransitionInfo Animator::CrossFadeInfo(int l, int from, int to, float duration, bool fixed) const {
    const auto& states = BaseController()->GetLayer(l).states;
    AnimatorTransitionInfo info;
    // A cross-fade has no transition of its own to take hashes from, so they are made from both
    // state names, as in "Walk -> Run". With no source state they keep their defaults.
    if (from >= 0) {
        info.fullPathHash = AnimatorHash(states[from].fullPath + " -> " + states[to].fullPath);
        info.nameHash = AnimatorHash(states[from].name + " -> " + states[to].name);
    }
    info.duration = duration;
    info.durationUnit = fixed ? DurationUnit::Fixed : DurationUnit::Normalized;
    return info;
}

AnimatorStateInfo Animator::MakeInfo(int l, const Playback& p) const {
    AnimatorStateInfo info;
    if (p.state < 0) return info;
    const auto& s = BaseController()->GetLayer(l).states[p.state];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.shortNameHash;
    info.tagHashes = s.tags;
    info.tagCount = s.tagCount;
    info.tagHash = s.tagCount > 0 ? s.tags[0] : 0;
    // Not wrapped: the whole part counts finished loops.
    info.normalizedTime = p.time;
    info.length = LengthOf(l, p.state);
    info.speed = s.speed;
    // Kept apart from the state's own speed; playback uses the product of the two.
    info.speedMultiplier = s.speedParameter >= 0 ? params_[s.speedParameter].f : 1.0f;
    info.loop = LoopOf(l, p.state);
    return info;
}

}  // namespace engine
