/*
 * Turns an authored animator description into index-based tables of parameters, clips, layers,
 * machines, states and transitions, then answers lookups on them by index, name or hash. Create
 * runs the nested Compiler once over the description and hands the result out as const, so the
 * indices stay valid for the controller's lifetime. Parameters and clips are compiled first
 * because states and transitions refer to them by index. Within a layer, the machine tree is built
 * completely before queued transitions are resolved, which lets a transition name a state declared
 * after it. Bad input is logged and then dropped, replaced by a default, or kept as a transition
 * marked invalid.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorModule.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

namespace engine {

namespace {

bool Finite(float v) { return std::isfinite(v); }

// Splits on dots and keeps empty pieces: "Combat.Attack" gives {"Combat", "Attack"} and an empty
// path gives one empty string. The result therefore has at least one element, which Resolve relies
// on when it calls back().
std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = path.find('.', start);
        parts.emplace_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

}  // namespace

// Checks the authored form and builds the compiled one. Every problem is logged once, here.
class AnimatorController::Compiler {
public:
    Compiler(AnimatorController& target, std::string name) : c_(target), name_(std::move(name)) {}

    // Parameters and clips must come before layers, since compiling a state or condition stores
    // indices into those lists. A description without layers still yields one, so layer 0 exists
    // in a controller built here.
    void Run(const AnimatorControllerDesc& desc) {
        CompileParameters(desc.parameters);
        CompileClips(desc.clips);
        if (desc.layers.empty()) {
            AnimatorLayerDesc base;
            base.name = "Base Layer";
            CompileLayer(base, 0);
        }
        for (size_t i = 0; i < desc.layers.size(); ++i) CompileLayer(desc.layers[i], static_cast<int>(i));
    }

private:
    // What a name inside a machine stands for. One index is set for a found entry; both stay -1
    // when nothing was found.
    struct Node {
        int state = -1;
        int machine = -1;
    };
    enum class Kind { FromState, AnyState, Exit };
    // A transition waiting until the layer's machines and states exist. `desc` points into the
    // authored description, which must stay alive and unmoved until ResolveTransition has run.
    struct Pending {
        const AnimatorTransitionDesc* desc;
        Kind kind;
        int source;   // state (FromState) or the machine whose exit it leaves from (Exit)
        int holder;   // the machine names are looked up from first
        std::string where;
    };

    void Error(const std::string& text) { Log::Error("Animator controller '" + name_ + "': " + text); }
    void Warning(const std::string& text) { Log::Warning("Animator controller '" + name_ + "': " + text); }

    void CompileParameters(const std::vector<AnimatorControllerParameter>& params) {
        for (const auto& p : params) {
            if (p.name.empty()) {
                Error("a parameter without a name is ignored");
                continue;
            }
            int hash = AnimatorHash(p.name);
            // Lookups go by hash alone, so two different names with the same hash cannot coexist;
            // the first one keeps the id.
            if (auto it = c_.parameterIndex_.find(hash); it != c_.parameterIndex_.end()) {
                Error("parameter '" + p.name + "' repeats (or shares its id with) '" + c_.parameters_[it->second].name +
                      "'; the later one is ignored");
                continue;
            }
            // The size is read before the push, so it is the index the parameter is about to get.
            // Ignored parameters take up no index.
            c_.parameterIndex_.emplace(hash, static_cast<int>(c_.parameters_.size()));
            c_.parameters_.push_back(p);
        }
    }

    void CompileClips(const std::vector<AnimationClip>& clips) {
        for (const auto& clip : clips) {
            if (clip.name.empty()) {
                Error("a clip without a name is ignored");
                continue;
            }
            if (c_.ClipIndex(clip.name) >= 0) {
                Error("clip '" + clip.name + "' is defined twice; the later one is ignored");
                continue;
            }
            c_.clips_.push_back(CheckedClip(clip));
        }
    }

    AnimationClip CheckedClip(AnimationClip clip) { return CheckClip(std::move(clip), "Animator controller '" + name_ + "'"); }

    void CompileLayer(const AnimatorLayerDesc& desc, int index) {
        Layer layer;
        layer.name = desc.name.empty() ? "Layer " + std::to_string(index) : desc.name;
        layer.defaultWeight = desc.defaultWeight;
        // Written as a negated range test so that NaN, for which both comparisons are false, also
        // lands here. A weight of 1.7 becomes 1 and -0.5 becomes 0, while NaN or an infinity
        // becomes 1.
        if (!(desc.defaultWeight >= 0 && desc.defaultWeight <= 1)) {
            Error("layer '" + layer.name + "' has weight " + std::to_string(desc.defaultWeight) + "; it is clamped to 0..1");
            layer.defaultWeight = Finite(desc.defaultWeight) ? Mathf::Clamp01(desc.defaultWeight) : 1.0f;
        }
        layer.ikPass = desc.ikPass;
        layer.blending = desc.blending;
        // The helpers reach the layer through this pointer to a local, so it is valid only until
        // the layer is moved into the controller below. The name table and queue are emptied
        // because their indices belong to a single layer.
        layer_ = &layer;
        children_.clear();
        pending_.clear();
        CompileMachine(desc.stateMachine, -1, layer.name);
        // The first CompileMachine call adds the root before anything else, so machines[0] exists
        // even for an empty layer.
        layer.defaultState = layer.machines[0].defaultState;
        // Done after the whole tree is compiled: by now each destination name can be looked up and
        // each machine's default state is settled.
        for (auto& p : pending_) ResolveTransition(p);
        c_.layers_.push_back(std::move(layer));
        layer_ = nullptr;
    }

    // Adds one machine and, recursively, the machines inside it, and returns its index. A parent
    // is stored before its children, so it has the smaller index. The recursion grows both
    // `machines` and `children_`, so entries are reached by index here; a reference held across
    // the recursive call could dangle.
    int CompileMachine(const AnimatorStateMachineDesc& desc, int parent, const std::string& path) {
        Layer& layer = *layer_;
        int index = static_cast<int>(layer.machines.size());
        Machine m;
        m.name = parent < 0 ? layer.name : desc.name;
        m.fullPath = path;
        m.fullPathHash = AnimatorHash(path);
        m.parent = parent;
        m.behaviours = desc.behaviours;
        // These two pushes belong together: children_[i] is the name table of machines[i].
        layer.machines.push_back(std::move(m));
        children_.emplace_back();

        for (const auto& s : desc.states) {
            if (s.name.empty()) {
                Error("a state without a name in '" + path + "' is ignored");
                continue;
            }
            // States and sub-state machines share one set of names per machine. States are entered
            // first, so a state wins over a sub-state machine of the same name. An ignored entry
            // is skipped with its contents, including its transitions.
            if (children_[index].count(s.name)) {
                Error("'" + path + "' holds two entries named '" + s.name + "'; the later one is ignored");
                continue;
            }
            int si = CompileState(s, index, path);
            children_[index][s.name] = Node{si, -1};
        }
        for (const auto& sub : desc.stateMachines) {
            if (sub.name.empty()) {
                Error("a sub-state machine without a name in '" + path + "' is ignored");
                continue;
            }
            if (children_[index].count(sub.name)) {
                Error("'" + path + "' holds two entries named '" + sub.name + "'; the later one is ignored");
                continue;
            }
            int mi = CompileMachine(sub, index, path + "." + sub.name);
            children_[index][sub.name] = Node{-1, mi};
        }
        // Queued after the recursion above, so any-state transitions of nested machines come
        // before those of the machine around them in the layer's list.
        for (const auto& t : desc.anyStateTransitions) pending_.push_back({&t, Kind::AnyState, -1, index, path + " (any state)"});
        // A destination of an exit transition is looked up from the parent, because it is taken on
        // the way out of this machine. The root has no parent and uses itself.
        for (const auto& t : desc.exitTransitions)
            pending_.push_back({&t, Kind::Exit, index, parent < 0 ? index : parent, path + " (exit)"});

        // Runs after the sub-state machines are compiled, since the default may be one of them and
        // then stands for that machine's own default state.
        layer.machines[index].defaultState = ResolveDefault(desc, index, path);
        return index;
    }

    // Picks the state a machine starts in: the named default, else the first accepted state, else
    // the default of the first sub-state machine that has one. Returns -1 when none of these gives
    // a state.
    int ResolveDefault(const AnimatorStateMachineDesc& desc, int machine, const std::string& path) {
        if (!desc.defaultState.empty()) {
            Node n = Resolve(machine, desc.defaultState);
            int s = n.state >= 0 ? n.state : n.machine >= 0 ? layer_->machines[n.machine].defaultState : -1;
            if (s >= 0) return s;
            Error("'" + path + "': default state '" + desc.defaultState + "' does not exist; the first state is used");
        }
        for (const auto& s : desc.states) {
            // The lookup skips states that CompileMachine ignored, such as unnamed ones, which
            // have no entry in the table.
            auto it = children_[machine].find(s.name);
            if (it != children_[machine].end() && it->second.state >= 0) return it->second.state;
        }
        for (const auto& sub : desc.stateMachines) {
            auto it = children_[machine].find(sub.name);
            if (it != children_[machine].end() && it->second.machine >= 0) {
                int s = layer_->machines[it->second.machine].defaultState;
                if (s >= 0) return s;
            }
        }
        return -1;
    }

    int CompileState(const AnimatorStateDesc& desc, int machine, const std::string& machinePath) {
        Layer& layer = *layer_;
        State s;
        s.name = desc.name;
        s.fullPath = machinePath + "." + desc.name;
        s.fullPathHash = AnimatorHash(s.fullPath);
        s.shortNameHash = AnimatorHash(desc.name);
        for (const auto& tag : desc.tags) {
            if (s.tagCount == AnimatorStateInfo::kMaxTags) {
                Error("state '" + s.fullPath + "' has more than " + std::to_string(AnimatorStateInfo::kMaxTags) +
                      " tags; the rest are ignored");
                break;
            }
            s.tags[s.tagCount++] = AnimatorHash(tag);
        }
        // A state that gives a length but no clip plays a clip named after itself: "Jump" with
        // length 0.5 uses clip "Jump". With neither clip nor length the name stays empty and the
        // state has no clip.
        std::string clipName = desc.clip.empty() && desc.length ? desc.name : desc.clip;
        // A blend tree takes precedence over a clip; clearing the name leaves `s.clip` at -1.
        if (desc.blendTree) {
            CompileBlendTree(*desc.blendTree, s);
            clipName.clear();
        }
        if (!clipName.empty()) {
            s.clip = c_.ClipIndex(clipName);
            // An undefined clip is created on first use and added to the controller's clips. A
            // later state naming the same clip finds that one, so the length and loop of the first
            // state decide what it contains.
            if (s.clip < 0) {
                AnimationClip clip;
                clip.name = clipName;
                clip.loop = desc.loop.value_or(false);
                if (desc.length) clip.length = *desc.length;
                else Error("state '" + s.fullPath + "' plays clip '" + clipName + "', which is not defined; a 1 s clip is used");
                s.clip = static_cast<int>(c_.clips_.size());
                c_.clips_.push_back(CheckedClip(clip));
            }
        }
        s.loop = desc.loop;
        s.speed = desc.speed;
        if (!Finite(desc.speed)) {
            Error("state '" + s.fullPath + "' has a speed that is not a number; 1 is used");
            s.speed = 1;
        }
        if (!desc.speedParameter.empty()) {
            s.speedParameter = c_.ParameterIndex(AnimatorHash(desc.speedParameter));
            // The index test must come first, because -1 would index outside the parameter list.
            if (s.speedParameter < 0 || c_.parameters_[s.speedParameter].type != AnimatorControllerParameterType::Float) {
                Error("state '" + s.fullPath + "': speed parameter '" + desc.speedParameter + "' is not a float parameter; it is ignored");
                s.speedParameter = -1;
            }
        }
        s.cycleOffset = Finite(desc.cycleOffset) ? desc.cycleOffset : 0.0f;
        s.machine = machine;
        s.behaviours = desc.behaviours;
        // A dot in a name can cause this without a hash collision: state "A.B" in the root and
        // state "B" in machine "A" have the same full path. Both states are kept, and transitions
        // still reach each by index.
        for (const auto& other : layer.states)
            if (other.fullPathHash == s.fullPathHash)
                Error("states '" + other.fullPath + "' and '" + s.fullPath + "' share an id; lookups find the first");
        int index = static_cast<int>(layer.states.size());
        // Built before `s` is moved into the layer, which leaves its strings unspecified.
        std::string where = "state '" + s.fullPath + "'";
        layer.states.push_back(std::move(s));
        for (const auto& t : desc.transitions) pending_.push_back({&t, Kind::FromState, index, machine, where});
        return index;
    }

    // Gives the index of a float parameter, or -1. An empty name gives -1 without an error; an
    // unknown name or another type is logged.
    int BlendParameter(const std::string& name, const std::string& where) {
        if (name.empty()) return -1;
        int p = c_.ParameterIndex(AnimatorHash(name));
        if (p < 0 || c_.parameters_[p].type != AnimatorControllerParameterType::Float) {
            Error(where + ": blend parameter '" + name + "' is not a float parameter; it reads 0");
            return -1;
        }
        return p;
    }

    void CompileBlendTree(const BlendTreeDesc& tree, State& s) {
        const std::string where = "state '" + s.fullPath + "'";
        s.blendType = tree.type;
        s.blendParameter = BlendParameter(tree.parameter, where);
        if (tree.type == BlendTreeType::Freeform2D) s.blendParameterY = BlendParameter(tree.parameterY, where);
        for (const auto& child : tree.children) {
            State::BlendChild c;
            c.clip = c_.ClipIndex(child.clip);
            if (c.clip < 0) {
                Error(where + ": blend child clip '" + child.clip + "' is not defined; the child is ignored");
                continue;
            }
            // All four numbers are checked whatever the tree's type. Apart from being unusable, a
            // NaN threshold would break the ordering the sort below depends on.
            bool finite = Finite(child.threshold) && Finite(child.x) && Finite(child.y) && Finite(child.timeScale);
            if (!finite || child.timeScale <= 0) {
                Error(where + ": blend child '" + child.clip + "' has a value that is not a number or a time scale not above 0; it is ignored");
                continue;
            }
            c.threshold = child.threshold;
            c.x = child.x;
            c.y = child.y;
            c.timeScale = child.timeScale;
            s.blend.push_back(c);
        }
        // With no children left, IsBlendTree() is false and the clip index is -1, so the state
        // counts as one without motion.
        if (s.blend.empty()) Error(where + ": the blend tree has no usable child; the state has no motion");
        // Puts 1D children in ascending threshold order. The sort is stable, so children with
        // equal thresholds keep their authored order: 1, 0, 1 becomes 0 and then the two 1s as
        // written.
        if (tree.type == BlendTreeType::Simple1D)
            std::stable_sort(s.blend.begin(), s.blend.end(), [](const auto& a, const auto& b) { return a.threshold < b.threshold; });
    }

    // Looks a dotted path up from the given machine, then from the layer's root; machines in
    // between are not tried. From inside "Combat", "Attack" is found directly, whereas
    // "Combat.Attack" normally fails there and succeeds from the root. Paths start below the root,
    // without the layer's name. Returns a Node with both indices at -1 when neither attempt
    // succeeds.
    Node Resolve(int machine, std::string_view path) {
        auto parts = SplitPath(path);
        for (int from : {machine, 0}) {
            int m = from;
            bool ok = true;
            // Every part but the last must be a sub-state machine; the last may be a state or a
            // machine.
            for (size_t i = 0; i + 1 < parts.size() && ok; ++i) {
                auto it = children_[m].find(parts[i]);
                ok = it != children_[m].end() && it->second.machine >= 0;
                if (ok) m = it->second.machine;
            }
            if (!ok) continue;
            auto it = children_[m].find(parts.back());
            if (it != children_[m].end()) return it->second;
        }
        return {};
    }

    // Turns one queued transition into its compiled form and links it to its source. Corrections
    // go into the copy `t.desc`, while `d` keeps the authored values for tests and messages.
    // Checking continues after a fault, so one pass reports several problems.
    void ResolveTransition(const Pending& p) {
        Layer& layer = *layer_;
        const AnimatorTransitionDesc& d = *p.desc;
        Transition t;
        t.desc = d;
        t.anyState = p.kind == Kind::AnyState;
        t.source = p.kind == Kind::FromState ? p.source : -1;
        std::string where = p.where + " transition" + (d.name.empty() ? "" : " '" + d.name + "'");

        std::string destPath;
        if (d.toExit) {
            if (p.kind == Kind::AnyState) {
                Error(where + " leaves through the exit, which any-state transitions cannot; it never fires");
                t.valid = false;
            }
            // A state leaves the machine that holds it. An exit transition has already left its
            // own machine, so going to the exit again leaves the parent.
            switch (p.kind) {
                case Kind::FromState: t.exitMachine = layer.states[p.source].machine; break;
                case Kind::Exit: t.exitMachine = layer.machines[p.source].parent; break;
                case Kind::AnyState: t.exitMachine = p.holder; break;
            }
            // The root's parent is -1; its exit transitions stay with the root.
            if (t.exitMachine < 0) t.exitMachine = 0;
            destPath = layer.machines[t.exitMachine].fullPath + ".Exit";
        } else {
            Node n = Resolve(p.holder, d.destination);
            // Naming a machine as destination means entering its default state, and the hashes
            // below are then built from that state's path.
            t.destination = n.state >= 0 ? n.state : n.machine >= 0 ? layer.machines[n.machine].defaultState : -1;
            if (t.destination < 0) {
                Error(where + " goes to '" + d.destination + "', which does not exist (or holds no state); it never fires");
                t.valid = false;
            } else {
                destPath = layer.states[t.destination].fullPath;
            }
        }

        for (const auto& cond : d.conditions) {
            Condition c;
            c.mode = cond.mode;
            c.threshold = cond.threshold;
            c.parameter = c_.ParameterIndex(AnimatorHash(cond.parameter));
            // Bad conditions are left out, so the stored ones have a usable parameter index. The
            // transition must be marked invalid as well, or it could fire on fewer conditions than
            // authored. This test also has to precede ConditionFits, which indexes the parameter
            // list.
            if (c.parameter < 0) {
                Error(where + " tests parameter '" + cond.parameter + "', which does not exist; it never fires");
                t.valid = false;
                continue;
            }
            if (!ConditionFits(c)) {
                Error(where + " tests parameter '" + cond.parameter + "' in a way its kind does not allow; it never fires");
                t.valid = false;
                continue;
            }
            if (c_.parameters_[c.parameter].type == AnimatorControllerParameterType::Trigger) t.triggers.push_back(c.parameter);
            t.conditions.push_back(c);
        }
        // Exit transitions are exempt: one without conditions or exit time stays valid.
        if (p.kind != Kind::Exit && !d.hasExitTime && d.conditions.empty()) {
            Warning(where + " has neither conditions nor an exit time; it never fires");
            t.valid = false;
        }
        // The negated test catches negative values and NaN, and Finite adds infinity. The value is
        // left unchecked when no exit time is used.
        if (d.hasExitTime && !(d.exitTime >= 0 && Finite(d.exitTime))) {
            Error(where + " has exit time " + std::to_string(d.exitTime) + "; 0.75 is used");
            t.desc.exitTime = 0.75f;
        }
        if (!(d.duration >= 0 && Finite(d.duration))) {
            Error(where + " has duration " + std::to_string(d.duration) + "; 0 is used");
            t.desc.duration = 0;
        }
        if (!Finite(d.offset)) t.desc.offset = 0;

        // For Idle to Run in "Base Layer" the hashed texts are "Base Layer.Idle -> Base Layer.Run"
        // and "Idle -> Run". Leaving through the exit gives "Base Layer.Idle -> Base Layer.Exit"
        // and "Idle -> Exit". Exit transitions have no source state and use "AnyState" on the
        // left, as any-state transitions do.
        std::string srcFull = p.kind == Kind::FromState ? layer.states[p.source].fullPath : "AnyState";
        std::string srcName = p.kind == Kind::FromState ? layer.states[p.source].name : "AnyState";
        std::string dstName = t.destination >= 0 ? layer.states[t.destination].name : "Exit";
        t.fullPathHash = AnimatorHash(srcFull + " -> " + destPath);
        t.nameHash = AnimatorHash(srcName + " -> " + dstName);
        t.userNameHash = d.name.empty() ? 0 : AnimatorHash(d.name);

        // Invalid transitions are stored and linked too, so whoever walks these lists has to check
        // `valid`.
        int index = static_cast<int>(layer.transitions.size());
        layer.transitions.push_back(std::move(t));
        switch (p.kind) {
            case Kind::FromState: layer.states[p.source].transitions.push_back(index); break;
            case Kind::AnyState: layer.anyStateTransitions.push_back(index); break;
            case Kind::Exit: layer.machines[p.source].exitTransitions.push_back(index); break;
        }
    }

    // Booleans accept If and IfNot, triggers only If, floats only Greater and Less, and integers
    // the four comparisons. The parameter index must already be known to be in range.
    bool ConditionFits(const Condition& c) const {
        using T = AnimatorControllerParameterType;
        T type = c_.parameters_[c.parameter].type;
        switch (c.mode) {
            case AnimatorConditionMode::If: return type == T::Bool || type == T::Trigger;
            case AnimatorConditionMode::IfNot: return type == T::Bool;
            case AnimatorConditionMode::Greater:
            case AnimatorConditionMode::Less: return type == T::Float || type == T::Int;
            case AnimatorConditionMode::Equals:
            case AnimatorConditionMode::NotEqual: return type == T::Int;
        }
        return false;
    }

    AnimatorController& c_;
    std::string name_;
    // Set only while CompileLayer runs, null otherwise.
    Layer* layer_ = nullptr;
    std::vector<std::unordered_map<std::string, Node>> children_;  // per machine of the current layer
    std::vector<Pending> pending_;
};

// Taking the description by value keeps it alive through Run, as the queued transitions point into
// it. The constructor is private, which is why make_shared is not used.
std::shared_ptr<const AnimatorController> AnimatorController::Create(AnimatorControllerDesc desc) {
    std::shared_ptr<AnimatorController> c(new AnimatorController());
    c->SetName(desc.name);
    Compiler(*c, desc.name).Run(desc);
    return c;
}

// The cache belongs to the World's module. Without a World, each call reads the resource again and
// returns a separate controller.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
    if (World::Exists()) return World::Current().Module<AnimatorModule>().LoadController(path);
    return LoadUncached(path);
}

std::shared_ptr<const AnimatorController> AnimatorController::LoadUncached(std::string_view path) {
    auto text = Resources::LoadText(path);
    if (!text) {
        Log::Error("Animator controller '" + std::string(path) + "' was not found; an empty controller is used");
        // Going through Create gives even this controller its "Base Layer", though one without
        // states and with default state -1.
        AnimatorControllerDesc empty;
        empty.name = std::string(path);
        return Create(std::move(empty));
    }
    return FromJson(*text, path);
}

// Accepts any index, including the -1 of a state without a clip, and returns null when it is out
// of range. The pointer refers to the controller's own storage, so it must not outlive the
// controller.
const AnimationClip* AnimatorController::ResolveClip(int clipIndex) const {
    return clipIndex >= 0 && clipIndex < static_cast<int>(clips_.size()) ? &clips_[clipIndex] : nullptr;
}

int AnimatorController::ParameterIndex(int nameHash) const {
    auto it = parameterIndex_.find(nameHash);
    return it == parameterIndex_.end() ? -1 : it->second;
}

// A linear search by exact name. The Compiler also calls it while the list is still growing, to
// spot duplicates and reuse clips.
int AnimatorController::ClipIndex(std::string_view name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Full paths are tried over the whole layer before short names, so an exact path wins over an
// earlier state whose short name has the same hash. If "Idle" exists in several machines, its
// short name finds the one compiled first; a machine's own states precede those of its sub-state
// machines.
int AnimatorController::FindState(int layer, int stateHash) const {
    if (layer < 0 || layer >= LayerCount()) return -1;
    const auto& states = layers_[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].fullPathHash == stateHash) return static_cast<int>(i);
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].shortNameHash == stateHash) return static_cast<int>(i);
    return -1;
}

// Climbs the parent links until it meets `ancestor` or passes the root, whose parent is -1. It
// ends because a parent's index is smaller than its child's. A `machine` of -1 gives false;
// `layer` is not range-checked and must be valid.
bool AnimatorController::MachineWithin(int layer, int machine, int ancestor) const {
    const auto& machines = layers_[layer].machines;
    for (int m = machine; m >= 0; m = machines[m].parent)
        if (m == ancestor) return true;
    return false;
}

}  // namespace engine
