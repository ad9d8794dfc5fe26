// Reads controller JSON (the format is in docs/anim.md) into the authored form. Wrong types and
// unknown fields are logged with where they are and get their defaults; the compiler then checks
// names and numbers.
#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Lets keywords be written in any case. The lambda takes unsigned char because std::tolower is
// undefined for the negative values a plain char can hold.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Walks the parsed document from the top down, one method per kind of object, each returning a
// filled description by value. The small accessors come first and do the type checks, so the later
// methods read almost as plain field lists. A `where` text travels down the calls and grows more
// exact as names become known, up to "state 'Run' transition to 'Jump'". A bad field does not stop
// the reading, so one load can report several problems.
class ControllerReader {
public:
    explicit ControllerReader(std::string source) : source_(std::move(source)) {}

    AnimatorControllerDesc Read(const Json& root) {
        AnimatorControllerDesc desc;
        // Set before the object check, so the empty controller returned for a wrong document has a
        // name too.
        desc.name = source_;
        if (!root.is_object()) {
            Error("the document", "should be an object; an empty controller is used");
            return desc;
        }
        Keys(root, "the document", {"name", "parameters", "clips", "layers"});
        desc.name = String(root, "name", source_, "the document");
        for (const Json& p : Array(root, "parameters", "the document")) desc.parameters.push_back(Parameter(p));
        for (const Json& c : Array(root, "clips", "the document")) desc.clips.push_back(Clip(c));
        // The position goes into messages and into the default name of an unnamed layer.
        int index = 0;
        for (const Json& l : Array(root, "layers", "the document")) desc.layers.push_back(Layer(l, index++));
        return desc;
    }

private:
    // `where` names the place and `text` continues the sentence. This only logs; the caller picks
    // the fallback and goes on.
    void Error(const std::string& where, const std::string& text) {
        Log::Error("Animator controller '" + source_ + "': " + where + " " + text);
    }

    // Brings misspelt fields to light, which would otherwise just leave a default in place. A
    // field newly read by a method below must also join that method's list, or the log calls it
    // ignored while it is used.
    void Keys(const Json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* k : allowed) known |= it.key() == k;
            if (!known) Log::Warning("Animator controller '" + source_ + "': " + where + " has unknown field '" + it.key() + "'; ignored");
        }
    }

    const Json* Field(const Json& obj, const char* key) {
        auto it = obj.find(key);
        // An explicit null counts as absent. The end test comes first because the end iterator
        // must not be dereferenced. The pointer looks into `obj` and is good only while that value
        // lives.
        return it == obj.end() || it->is_null() ? nullptr : &*it;
    }

    float Number(const Json& obj, const char* key, float fallback, const std::string& where) {
        const Json* v = Field(obj, key);
        if (!v) return fallback;
        // Whole numbers pass too, so "speed": 2 is read as 2.0f. A missing field takes the
        // fallback in silence; a wrong type is reported.
        if (!v->is_number()) {
            Error(where, std::string("field '") + key + "' should be a number; " + std::to_string(fallback) + " is used");
            return fallback;
        }
        return v->get<float>();
    }

    int Integer(const Json& obj, const char* key, int fallback, const std::string& where) {
        const Json* v = Field(obj, key);
        if (!v) return fallback;
        // Stricter than Number(): 3 passes, but 3.0 is held by the JSON library as a
        // floating-point value and is refused just as 3.5 is.
        if (!v->is_number_integer()) {
            Error(where, std::string("field '") + key + "' should be a whole number; " + std::to_string(fallback) + " is used");
            return fallback;
        }
        return v->get<int>();
    }

    bool Bool(const Json& obj, const char* key, bool fallback, const std::string& where) {
        const Json* v = Field(obj, key);
        if (!v) return fallback;
        // The numbers 0 and 1 do not pass for false and true.
        if (!v->is_boolean()) {
            Error(where, std::string("field '") + key + "' should be true or false; " + (fallback ? "true" : "false") + " is used");
            return fallback;
        }
        return v->get<bool>();
    }

    std::string String(const Json& obj, const char* key, const std::string& fallback, const std::string& where) {
        const Json* v = Field(obj, key);
        if (!v) return fallback;
        if (!v->is_string()) {
            Error(where, std::string("field '") + key + "' should be a text");
            return fallback;
        }
        return v->get<std::string>();
    }

    // Returns copies of the elements, so a missing or wrong field comes back as an empty list and
    // callers loop without a check. References taken in such a loop point into the temporary
    // vector, which lives until the loop ends; copy whatever is needed for longer.
    std::vector<Json> Array(const Json& obj, const char* key, const std::string& where) {
        const Json* v = Field(obj, key);
        if (!v) return {};
        if (!v->is_array()) {
            Error(where, std::string("field '") + key + "' should be a list; it is ignored");
            return {};
        }
        return std::vector<Json>(v->begin(), v->end());
    }

    // Logs by itself, so a caller only chooses between skipping the entry and returning a default
    // one.
    bool ObjectOrError(const Json& v, const std::string& where) {
        if (v.is_object()) return true;
        Error(where, "should be an object; it is ignored");
        return false;
    }

    Vector3 Vector(const Json& obj, const char* key, const std::string& where) {
        const Json* v = Field(obj, key);
        if (!v) return Vector3::Zero();
        // The tests run left to right: being an array comes before the size and the elements, and
        // the size of 3 is what allows the indexed reads below.
        if (!v->is_array() || v->size() != 3 || !std::all_of(v->begin(), v->end(), [](const Json& n) { return n.is_number(); })) {
            Error(where, std::string("field '") + key + "' should be a list of three numbers; zero is used");
            return Vector3::Zero();
        }
        return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    }

    AnimatorControllerParameter Parameter(const Json& p) {
        AnimatorControllerParameter out;
        std::string where = "a parameter";
        if (!ObjectOrError(p, where)) return out;
        // Read under the general label, since the name is not known yet; later messages carry it.
        out.name = String(p, "name", "", where);
        where = "parameter '" + out.name + "'";
        Keys(p, where, {"name", "type", "default"});
        // A missing type means float, and case does not matter.
        std::string type = Lower(String(p, "type", "float", where));
        using T = AnimatorControllerParameterType;
        if (type == "float") out.type = T::Float;
        else if (type == "int" || type == "integer") out.type = T::Int;
        else if (type == "bool") out.type = T::Bool;
        else if (type == "trigger") out.type = T::Trigger;
        else Error(where, "has unknown type '" + type + "'; float is used");
        // The one "default" field goes through a different accessor for each type. For an int
        // parameter with "default": 2.5, Integer() refuses the value and defaultInt becomes 0. For
        // a trigger the field is accepted but not read.
        switch (out.type) {
            case T::Float: out.defaultFloat = Number(p, "default", 0, where); break;
            case T::Int: out.defaultInt = Integer(p, "default", 0, where); break;
            case T::Bool: out.defaultBool = Bool(p, "default", false, where); break;
            case T::Trigger: break;
        }
        return out;
    }

    // Builds one curve from its list of keys, in the order given. A bad key is dropped alone and
    // the others still count; a missing list gives a curve without keys.
    AnimationCurve Curve(const Json& curves, const char* key, const std::string& where) {
        std::vector<Keyframe> keys;
        for (const Json& k : Array(curves, key, where)) {
            bool ok = k.is_array() && (k.size() == 2 || k.size() == 4) &&
                      std::all_of(k.begin(), k.end(), [](const Json& n) { return n.is_number(); });
            if (!ok) {
                Error(where, std::string("curve '") + key + "' has a key that is not [time, value] or [time, value, in, out]; it is ignored");
                continue;
            }
            Keyframe f(k[0].get<float>(), k[1].get<float>());
            // [0.5, 2] sets time 0.5 and value 2 and leaves the tangents as the Keyframe
            // constructor made them; [0.5, 2, 0, 1] also sets the in tangent to 0 and the out
            // tangent to 1.
            if (k.size() == 4) {
                f.inTangent = k[2].get<float>();
                f.outTangent = k[3].get<float>();
            }
            keys.push_back(f);
        }
        return AnimationCurve(std::move(keys));
    }

    AnimationClip Clip(const Json& c) {
        AnimationClip clip;
        std::string where = "a clip";
        if (!ObjectOrError(c, where)) return clip;
        clip.name = String(c, "name", "", where);
        where = "clip '" + clip.name + "'";
        Keys(c, where, {"name", "length", "loop", "events", "rootMotion"});
        clip.length = Number(c, "length", 1, where);
        clip.loop = Bool(c, "loop", false, where);
        for (const Json& e : Array(c, "events", where)) {
            // Only an entry that is not an object is skipped; an event without a function name is
            // kept with an empty one.
            if (!ObjectOrError(e, where + " event")) continue;
            Keys(e, where + " event", {"time", "function", "int", "float", "string"});
            AnimationEvent ev;
            ev.time = Number(e, "time", 0, where + " event");
            ev.functionName = String(e, "function", "", where + " event");
            // The key decides the argument's type, not the way the number is written: "float": 2
            // stores a float. The three tests run in a fixed order and a later one overwrites an
            // earlier one. With "int": 1 and "string": "open" the text is kept, whatever their
            // order in the document, and `given` reaches 2, which is reported.
            int given = 0;
            if (Field(e, "int")) {
                ev.argument = Integer(e, "int", 0, where + " event");
                ++given;
            }
            if (Field(e, "float")) {
                ev.argument = Number(e, "float", 0, where + " event");
                ++given;
            }
            if (Field(e, "string")) {
                ev.argument = String(e, "string", "", where + " event");
                ++given;
            }
            if (given > 1) Error(where + " event '" + ev.functionName + "'", "has more than one argument; the last is used");
            clip.events.push_back(std::move(ev));
        }
        // Field() returns null for a missing object, so `rm` is tested before it is dereferenced.
        if (const Json* rm = Field(c, "rootMotion"); rm && ObjectOrError(*rm, where + " root motion")) {
            Keys(*rm, where + " root motion", {"velocity", "angularVelocity", "curves"});
            clip.rootMotion.velocity = Vector(*rm, "velocity", where + " root motion");
            clip.rootMotion.angularVelocity = Vector(*rm, "angularVelocity", where + " root motion");
            if (const Json* curves = Field(*rm, "curves"); curves && ObjectOrError(*curves, where + " root motion curves")) {
                std::string cw = where + " root motion curves";
                Keys(*curves, cw, {"x", "y", "z", "yaw"});
                // The presence of a curves object is enough to set this, even when it is {}; axes
                // left out then get curves without keys. The velocities read above stay stored as
                // well.
                clip.rootMotion.useCurves = true;
                clip.rootMotion.x = Curve(*curves, "x", cw);
                clip.rootMotion.y = Curve(*curves, "y", cw);
                clip.rootMotion.z = Curve(*curves, "z", cw);
                clip.rootMotion.yaw = Curve(*curves, "yaw", cw);
            }
        }
        return clip;
    }

    // Takes two forms of entry: a bare type name, or an object with "type" and settings. The
    // factory stays empty in both, so the type name alone decides what is made.
    std::vector<BehaviourDesc> Behaviours(const Json& owner, const std::string& where) {
        std::vector<BehaviourDesc> out;
        for (const Json& b : Array(owner, "behaviours", where)) {
            BehaviourDesc d;
            if (b.is_string()) {
                d.typeName = b.get<std::string>();
            } else if (b.is_object()) {
                d.typeName = String(b, "type", "", where + " behaviour");
                // Fields other than "type" become settings under their own names, so there is no
                // fixed list to check with Keys().
                for (auto it = b.begin(); it != b.end(); ++it) {
                    if (it.key() == "type") continue;
                    const Json& v = it.value();
                    // The order of the tests matters: is_number() is true for whole numbers too,
                    // so asking it first would turn 3 into 3.0f. True and false are passed on as 1
                    // and 0. A null reaches the last branch and is reported, although Field()
                    // treats null as absent.
                    if (v.is_boolean()) d.settings.Set(it.key(), v.get<bool>() ? 1 : 0);
                    else if (v.is_number_integer()) d.settings.Set(it.key(), v.get<int>());
                    else if (v.is_number()) d.settings.Set(it.key(), v.get<float>());
                    else if (v.is_string()) d.settings.Set(it.key(), v.get<std::string>());
                    else Error(where + " behaviour '" + d.typeName + "'", "setting '" + it.key() + "' should be a number, a text or true/false; ignored");
                }
            } else {
                Error(where, "has a behaviour that is neither a type name nor an object; it is ignored");
                continue;
            }
            // Placed after both forms, so it catches an empty bare name as well as an object
            // without "type".
            if (d.typeName.empty()) {
                Error(where, "has a behaviour without a type; it is ignored");
                continue;
            }
            out.push_back(std::move(d));
        }
        return out;
    }

    AnimatorConditionMode Mode(const std::string& text, const std::string& where) {
        // The comparison uses the lower-case copy, while the message quotes `text` as it was
        // written, so it can be searched for in the document.
        std::string m = Lower(text);
        if (m == "if") return AnimatorConditionMode::If;
        if (m == "ifnot") return AnimatorConditionMode::IfNot;
        if (m == "greater") return AnimatorConditionMode::Greater;
        if (m == "less") return AnimatorConditionMode::Less;
        if (m == "equals") return AnimatorConditionMode::Equals;
        if (m == "notequal") return AnimatorConditionMode::NotEqual;
        Error(where, "has unknown condition mode '" + text + "'; 'if' is used");
        return AnimatorConditionMode::If;
    }

    TransitionInterruptionSource Interruption(const std::string& text, const std::string& where) {
        using S = TransitionInterruptionSource;
        // Since `m` is in lower case, the names compared with it must be too:
        // "SourceThenDestination" in a document matches "sourcethendestination" here.
        std::string m = Lower(text);
        if (m == "none") return S::None;
        if (m == "source") return S::Source;
        if (m == "destination") return S::Destination;
        if (m == "sourcethendestination") return S::SourceThenDestination;
        if (m == "destinationthensource") return S::DestinationThenSource;
        Error(where, "has unknown interruption source '" + text + "'; none is used");
        return S::None;
    }

    // Serves a state's own transitions, the any-state list and the exit list, which share one set
    // of fields; `ownerWhere` tells them apart in messages.
    std::vector<AnimatorTransitionDesc> Transitions(const Json& owner, const char* key, const std::string& ownerWhere) {
        std::vector<AnimatorTransitionDesc> out;
        for (const Json& t : Array(owner, key, ownerWhere)) {
            std::string where = ownerWhere + " transition";
            if (!ObjectOrError(t, where)) continue;
            Keys(t, where, {"name", "to", "exit", "conditions", "hasExitTime", "exitTime", "duration", "fixedDuration", "offset",
                            "interruption", "canTransitionToSelf"});
            AnimatorTransitionDesc d;
            d.name = String(t, "name", "", where);
            d.destination = String(t, "to", "", where);
            d.toExit = Bool(t, "exit", false, where);
            // True when both or neither are given: "to" with "exit": true compares true with true,
            // and neither compares false with false. The transition is kept either way; with both,
            // toExit makes the destination ignored.
            if (d.toExit == !d.destination.empty()) Error(where, "should have exactly one of 'to' and 'exit'");
            // Extended only once the destination is known, so the messages below can tell one
            // transition of a state from another.
            if (!d.destination.empty()) where += " to '" + d.destination + "'";
            for (const Json& c : Array(t, "conditions", where)) {
                if (!ObjectOrError(c, where + " condition")) continue;
                Keys(c, where + " condition", {"parameter", "mode", "threshold"});
                AnimatorCondition cond;
                cond.parameter = String(c, "parameter", "", where + " condition");
                // A condition without a mode is an "if", so {"parameter": "Open"} is enough for a
                // bool or a trigger.
                cond.mode = Mode(String(c, "mode", "if", where + " condition"), where + " condition");
                cond.threshold = Number(c, "threshold", 0, where + " condition");
                d.conditions.push_back(cond);
            }
            // Writing an exitTime turns it on by itself, and an explicit hasExitTime overrules
            // that. {"exitTime": 0.9} gives true and 0.9, {"hasExitTime": true} gives true with
            // the default 0.75, and {"exitTime": 0.9, "hasExitTime": false} leaves it off.
            d.hasExitTime = Bool(t, "hasExitTime", Field(t, "exitTime") != nullptr, where);
            d.exitTime = Number(t, "exitTime", d.exitTime, where);
            // The field's present value is the fallback, so the defaults live in the struct alone:
            // with neither field given, the blend lasts 0.25 seconds.
            d.duration = Number(t, "duration", d.duration, where);
            d.hasFixedDuration = Bool(t, "fixedDuration", d.hasFixedDuration, where);
            d.offset = Number(t, "offset", 0, where);
            d.interruptionSource = Interruption(String(t, "interruption", "none", where), where);
            d.canTransitionToSelf = Bool(t, "canTransitionToSelf", true, where);
            out.push_back(std::move(d));
        }
        return out;
    }

    BlendTreeDesc BlendTree(const Json& b, const std::string& where) {
        BlendTreeDesc out;
        if (!ObjectOrError(b, where)) return out;
        Keys(b, where, {"type", "parameter", "parameterY", "children"});
        std::string type = String(b, "type", "1D", where);
        // Compared as written, without Lower(). The type already starts as 1D, so only 2D has to
        // be set.
        if (type == "2D") out.type = BlendTreeType::Freeform2D;
        else if (type != "1D") Error(where, "has type '" + type + "' (1D or 2D); 1D is used");
        out.parameter = String(b, "parameter", "", where);
        out.parameterY = String(b, "parameterY", "", where);
        // Thresholds and positions are both read whatever the tree's type, so a threshold in a 2D
        // tree is stored without a message.
        for (const Json& c : Array(b, "children", where)) {
            BlendTreeChildDesc child;
            if (!ObjectOrError(c, where + " child")) continue;
            Keys(c, where + " child", {"clip", "threshold", "position", "timeScale"});
            child.clip = String(c, "clip", "", where);
            child.threshold = Number(c, "threshold", 0, where);
            const Json* pos = Field(c, "position");
            // A missing position leaves (0, 0) without a message; one of the wrong shape is
            // reported. The size is tested before the two elements are indexed.
            if (pos && pos->is_array() && pos->size() == 2 && (*pos)[0].is_number() && (*pos)[1].is_number()) {
                child.x = (*pos)[0].get<float>();
                child.y = (*pos)[1].get<float>();
            } else if (pos) {
                Error(where, "has a child position that is not two numbers; (0, 0) is used");
            }
            child.timeScale = Number(c, "timeScale", 1, where);
            out.children.push_back(std::move(child));
        }
        return out;
    }

    AnimatorStateDesc State(const Json& s) {
        AnimatorStateDesc out;
        std::string where = "a state";
        if (!ObjectOrError(s, where)) return out;
        out.name = String(s, "name", "", where);
        where = "state '" + out.name + "'";
        Keys(s, where, {"name", "clip", "blendTree", "length", "loop", "speed", "speedParameter", "cycleOffset", "tags", "behaviours", "transitions"});
        out.clip = String(s, "clip", "", where);
        if (const Json* bt = Field(s, "blendTree")) out.blendTree = BlendTree(*bt, where + " blend tree");
        // Length and loop are optional in the description and are set only when the field is
        // there, so that "not given" stays different from a value. "loop": false overrides the
        // clip's flag, while no loop field lets the clip decide. A field of the wrong type still
        // counts as given: "length": "long" stores 1.
        if (Field(s, "length")) out.length = Number(s, "length", 1, where);
        if (Field(s, "loop")) out.loop = Bool(s, "loop", false, where);
        out.speed = Number(s, "speed", 1, where);
        out.speedParameter = String(s, "speedParameter", "", where);
        out.cycleOffset = Number(s, "cycleOffset", 0, where);
        for (const Json& tag : Array(s, "tags", where)) {
            if (tag.is_string()) out.tags.push_back(tag.get<std::string>());
            else Error(where, "has a tag that is not a text; it is ignored");
        }
        out.behaviours = Behaviours(s, where);
        out.transitions = Transitions(s, "transitions", where);
        return out;
    }

    // A layer object doubles as its root machine.
    AnimatorStateMachineDesc Machine(const Json& m, const std::string& where, bool isLayer) {
        AnimatorStateMachineDesc out;
        // Layer() has already read the name and checked the fields against its own longer list;
        // checking again here would warn about "weight" and the like. The root machine's own name
        // therefore stays empty.
        if (!isLayer) {
            Keys(m, where, {"name", "defaultState", "states", "stateMachines", "anyStateTransitions", "exitTransitions", "behaviours"});
            out.name = String(m, "name", "", where);
        }
        out.defaultState = String(m, "defaultState", "", where);
        for (const Json& s : Array(m, "states", where)) out.states.push_back(State(s));
        for (const Json& sub : Array(m, "stateMachines", where)) {
            // Checked before the recursion, because Machine() does not test for an object itself.
            if (!ObjectOrError(sub, where + " sub-state machine")) continue;
            // The name is read here for the label, with the parent's `where` for messages, as the
            // sub-machine has no label of its own yet.
            std::string subWhere = "state machine '" + String(sub, "name", "", where) + "'";
            out.stateMachines.push_back(Machine(sub, subWhere, false));
        }
        out.anyStateTransitions = Transitions(m, "anyStateTransitions", where + " (any state)");
        out.exitTransitions = Transitions(m, "exitTransitions", where + " (exit)");
        out.behaviours = Behaviours(m, where);
        return out;
    }

    AnimatorLayerDesc Layer(const Json& l, int index) {
        AnimatorLayerDesc out;
        std::string where = "layer " + std::to_string(index);
        if (!ObjectOrError(l, where)) return out;
        // Unnamed layers are named by position: index 0 becomes "Base Layer" and index 2 becomes
        // "Layer 2".
        out.name = String(l, "name", index == 0 ? "Base Layer" : "Layer " + std::to_string(index), where);
        where = "layer '" + out.name + "'";
        // Lists the layer's own fields together with those of its root machine, since both sit in
        // one object. A field added to Machine() has to be added here as well.
        Keys(l, where, {"name", "weight", "ikPass", "blending", "defaultState", "states", "stateMachines", "anyStateTransitions",
                        "exitTransitions", "behaviours"});
        out.defaultWeight = Number(l, "weight", 1, where);
        out.ikPass = Bool(l, "ikPass", false, where);
        std::string blending = Lower(String(l, "blending", "override", where));
        if (blending == "additive") out.blending = AnimatorLayerBlending::Additive;
        else if (blending != "override") Error(where, "has unknown blending '" + blending + "'; override is used");
        out.stateMachine = Machine(l, where, true);
        return out;
    }

    std::string source_;
};

}  // namespace

// Text that does not parse and a root that is not an object both still go through Create(), with
// nothing but the source name filled in. The caller learns of the problem from the log.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(std::string_view text, std::string_view sourceName) {
    std::string source(sourceName);
    Json root;
    // Only the parse is guarded. Read() does not lean on this catch, as its accessors test a
    // value's type before converting it.
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {
        Log::Error("Animator controller '" + source + "' is not valid JSON (" + e.what() + "); an empty controller is used");
        AnimatorControllerDesc empty;
        empty.name = source;
        return Create(std::move(empty));
    }
    // The reader is a temporary, which works because Read() returns the description by value and
    // its texts are copies, not views into `root`.
    return Create(ControllerReader(source).Read(root));
}

}  // namespace engine
