/*
 * Turns a playtest script's JSON text into a Script with its fields, frame ranges and probe names
 * checked, or into one line that tells the first fault. LoadScript reads the file and passes its
 * text to ParseScript, which parses it, gives the tree to a Reader made for that one script and
 * turns a thrown Fault into the error text. The Reader takes the script's own fields first,
 * because the frame count bounds the frame numbers inside the steps. It then sorts each step by
 * kind into one of the Script's lists. What needs the full list of steps, the frame order and the
 * steers that keys wait after, comes last.
 */
#include "engine/play/PlayScript.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/BoundedJson.h"
#include "engine/desktop/KeyMap.h"
#include "engine/play/ImageRules.h"

namespace engine::play {
namespace {

using nlohmann::json;

// One fault of the script; the reader stops at the first.
struct Fault {
    // Says what is wrong but not where: Read puts the step's number and frame in front,
    // ParseScript the source's name. It does not derive from std::exception, so only a catch of
    // Fault itself stops it.
    std::string text;
};

// Serves one script only, since frames_ has to be 0 when Read begins. The small readers (Text,
// Number, Frame, Probe) take the object, the field and a name for the error text, and throw
// instead of returning a bad value, so their callers use the result at once.
class Reader {
public:
    // Keeps a reference, so the registry has to outlive the reader. The Script that comes out
    // holds probe names as plain text and no link to the registry.
    Reader(const ProbeRegistry& probes) : probes_(probes) {}

    Script Read(const json& root) {
        if (!root.is_object()) throw Fault{"the script is not a JSON object"};
        // An optional field with a spelling slip would otherwise leave its default in force
        // without a word. "about" is accepted but never read: it is a note for people. A new field
        // has to be added both to this test and to the list in the message.
        for (auto& [key, v] : root.items())
            if (key != "name" && key != "frameTime" && key != "frames" && key != "steps" && key != "about" && key != "firstStart" && key != "menu" &&
                key != "hoursSinceFirstGame" && key != "development" && key != "timeServer" &&
                key != "privacyPending" && key != "screen")
                throw Fault{"unknown field '" + key +
                            "' (name, about, frameTime, frames, firstStart, menu, hoursSinceFirstGame, development, timeServer, privacyPending, screen, steps)"};
        Script s;
        s.name = Text(root, "name", "script");
        // Without the field the Script's own 1/60 s stays. The range is written as a negated test,
        // so whatever does not compare as inside it, zero and negative times included, is refused.
        if (root.contains("frameTime")) {
            double ft = Number(root, "frameTime", "script");
            if (!(ft >= 1e-4 && ft <= 1)) throw Fault{"frameTime " + root["frameTime"].dump() + " is not in 0.0001..1 s"};
            s.frameTime = static_cast<float>(ft);
        }
        // frames_ is still 0 here, so the upper limit is ten million rather than a frame of the
        // run.
        s.frames = Frame(root, "frames", "script", 1);
        // This switch and the four others (timeServer, firstStart, development, privacyPending)
        // follow one rule: left out, the Script's default stands; given, it has to be a JSON true
        // or false, so 0, 1 or "true" is a fault.
        if (root.contains("menu")) {
            if (!root["menu"].is_boolean()) throw Fault{"menu " + root["menu"].dump() + " is not true or false"};
            s.menu = root["menu"].get<bool>();
        }
        if (root.contains("timeServer")) {
            if (!root["timeServer"].is_boolean()) throw Fault{"timeServer " + root["timeServer"].dump() + " is not true or false"};
            s.timeServer = root["timeServer"].get<bool>();
        }
        if (root.contains("firstStart")) {
            if (!root["firstStart"].is_boolean()) throw Fault{"firstStart " + root["firstStart"].dump() + " is not true or false"};
            s.firstStart = root["firstStart"].get<bool>();
        }
        if (root.contains("development")) {
            if (!root["development"].is_boolean()) throw Fault{"development " + root["development"].dump() + " is not true or false"};
            s.development = root["development"].get<bool>();
        }
        if (root.contains("privacyPending")) {
            if (!root["privacyPending"].is_boolean()) throw Fault{"privacyPending " + root["privacyPending"].dump() + " is not true or false"};
            s.privacyPending = root["privacyPending"].get<bool>();
        }
        // Stays unset when left out, which is not the same as 0, a start right at the player's
        // first game.
        if (root.contains("hoursSinceFirstGame")) {
            double hours = Number(root, "hoursSinceFirstGame", "script");
            if (!(hours >= 0 && hours <= 1e5)) throw Fault{"hoursSinceFirstGame " + root["hoursSinceFirstGame"].dump() + " is not in 0..100000"};
            s.hoursSinceFirstGame = hours;
        }
        if (root.contains("screen")) {
            const json& v = root["screen"];
            // Asks for an integer as JSON writes it: 1280 passes, 1280.0 does not, although Frame
            // would take a whole number written that way. The size test below has to come before
            // v[0] and v[1] are touched.
            auto side = [](const json& n) { return n.is_number_integer() && n.get<long long>() >= 320 && n.get<long long>() <= 8192; };
            if (!v.is_array() || v.size() != 2 || !side(v[0]) || !side(v[1]))
                throw Fault{"screen " + v.dump() + " is not [width, height] in whole pixels of 320..8192"};
            s.screen = std::pair{v[0].get<int>(), v[1].get<int>()};
        }
        // From here on Frame holds its values inside the run. Set after the steps, a check at
        // frame 5000 of a 600-frame script would pass unnoticed.
        frames_ = s.frames;
        if (!root.contains("steps") || !root["steps"].is_array()) throw Fault{"'steps' is missing or not a list"};
        // Steps are counted from 1 in error texts, as a person counts them in the list.
        int index = 0;
        for (const json& step : root["steps"]) {
            ++index;
            try {
                Step(step, s);
            } catch (const Fault& f) {
                // The frame is dumped as it was written, not read as a number, because it may
                // itself be the fault: "frame": "ten" still gives a readable line.
                std::string at = step.is_object() && step.contains("frame") ? " (frame " + step["frame"].dump() + ")" : "";
                throw Fault{"step " + std::to_string(index) + at + ": " + f.text};
            }
        }
        // A tap adds its release at once, ahead of later steps: a key at frame 10 with hold 5,
        // then a key at 12, gives 10, 15, 12, 13 and has to become 10, 12, 13, 15. The sort is
        // stable, so events of the same frame keep the order the script gives them.
        std::stable_sort(s.inputs.begin(), s.inputs.end(), [](const InputStep& a, const InputStep& b) { return a.frame < b.frame; });
        std::stable_sort(s.network.begin(), s.network.end(), [](const NetworkStep& a, const NetworkStep& b) { return a.frame < b.frame; });
        // Done after the loop so that a key may wait for a steer written further down the list. An
        // empty `after` means none was given, as Text refuses an empty one.
        for (const KeyWhenStep& k : s.keyWhens)
            if (!k.after.empty() &&
                std::none_of(s.steers.begin(), s.steers.end(), [&](const SteerStep& st) { return st.name == k.after; }))
                throw Fault{"key '" + k.keyName + "' waits after steer '" + k.after + "', which the script does not have"};
        return s;
    }

private:
    // An empty text counts as missing, so names, file names and the `contains` condition have at
    // least one character.
    static std::string Text(const json& o, const char* field, const std::string& what) {
        if (!o.contains(field) || !o[field].is_string() || o[field].get<std::string>().empty())
            throw Fault{what + " needs '" + field + "' as a text"};
        return o[field].get<std::string>();
    }
    // Takes integers and fractions alike and checks no range; callers that need limits test them
    // on the result.
    static double Number(const json& o, const char* field, const std::string& what) {
        if (!o.contains(field) || !o[field].is_number()) throw Fault{what + " needs '" + field + "' as a number"};
        return o[field].get<double>();
    }
    // Reads a whole number from `lo` to the run's last frame; it also serves for lengths such as
    // `hold` and `every`. The tests are made on the double, so a huge value is refused before the
    // cast to int, which would be undefined for it. 12.0 passes, 12.5 does not.
    int Frame(const json& o, const char* field, const std::string& what, int lo) const {
        double v = Number(o, field, what);
        // With frames 600 the last valid frame is 599, since frames count from 0.
        const double hi = frames_ > 0 ? frames_ - 1 : 1e7;
        if (v != std::floor(v) || v < lo || v > hi)
            throw Fault{"'" + std::string(field) + "' " + o[field].dump() + " is not a frame in " + std::to_string(lo) + ".." +
                        std::to_string(static_cast<long long>(hi))};
        return static_cast<int>(v);
    }
    std::string Probe(const json& o, const char* field, const std::string& what) const {
        std::string name = Text(o, field, what);
        if (!probes_.Has(name)) throw Fault{"unknown probe '" + name + "'"};
        return name;
    }
    // Maps JSON types onto Value. Only a list of exactly three numbers becomes a point; [1, 2] or
    // ["a", 0, 0] is a fault. null gives an empty Value, which makes "equals": null a condition of
    // its own.
    static Value Literal(const json& v) {
        if (v.is_boolean()) return v.get<bool>();
        if (v.is_number()) return v.get<double>();
        if (v.is_string()) return v.get<std::string>();
        if (v.is_null()) return Value{};
        if (v.is_array() && v.size() == 3 && std::all_of(v.begin(), v.end(), [](const json& c) { return c.is_number(); }))
            return Vector3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        throw Fault{"value " + v.dump() + " is not a truth, number, text, null or [x, y, z]"};
    }
    // A leading "$" decides: "$start" is the recorded value named start, "start" is the text
    // itself. Whether a record step makes that name is not checked while reading; the name is only
    // kept for the run.
    static Operand OperandOf(const json& v) {
        Operand op;
        if (v.is_string() && v.get<std::string>().rfind("$", 0) == 0) op.recorded = v.get<std::string>().substr(1);
        else op.literal = Literal(v);
        return op;
    }
    // Sets exactly one of the three sources. A text here is never a literal: it is "$name" or a
    // probe name, so a mistyped probe fails at loading and not on the way there.
    PointSource PointOf(const json& v) const {
        PointSource p;
        Value lit;
        if (v.is_string()) {
            std::string t = v.get<std::string>();
            if (t.rfind("$", 0) == 0) p.recorded = t.substr(1);
            else if (probes_.Has(t)) p.probe = t;
            else throw Fault{"unknown probe '" + t + "'"};
            return p;
        }
        // Literal accepts truths, numbers and null as well, so the value is tested again for being
        // a point.
        lit = Literal(v);
        if (!AsPoint(lit)) throw Fault{"a waypoint is a probe name, \"$recorded\" or [x, y, z], not " + v.dump()};
        p.point = *AsPoint(lit);
        return p;
    }
    // Shared by checks and key-when steps; `what` names the step in the fault for a missing
    // condition.
    Expect ExpectOf(const json& step, const std::string& what) {
        Expect e;
        if (step.contains("equals")) e.equals = OperandOf(step["equals"]);
        if (step.contains("notEquals")) e.notEquals = OperandOf(step["notEquals"]);
        if (step.contains("distanceFrom")) e.distanceFrom = OperandOf(step["distanceFrom"]);
        if (step.contains("min")) e.min = Number(step, "min", "a check");
        if (step.contains("max")) e.max = Number(step, "max", "a check");
        if (step.contains("contains")) e.contains = Text(step, "contains", "a check");
        if (step.contains("notNone")) e.notNone = step["notNone"].is_boolean() && step["notNone"].get<bool>();
        if (step.contains("tolerance")) e.tolerance = Number(step, "tolerance", "a check");
        // Presence counts, not value: "min": 0 is a condition. distanceFrom and tolerance alone
        // are not, since they only change how the others compare, and "notNone": false asks for
        // nothing. Without this a check that tests nothing could never fail.
        if (!e.equals && !e.notEquals && !e.min && !e.max && !e.contains && !e.notNone)
            throw Fault{what + " has no condition (equals, notEquals, min, max, contains, notNone)"};
        return e;
    }
    // Each kind of step lists its fields. That catches spelling slips and also steps of two kinds
    // at once: one with both "tap" and "check" goes to the pointer branch, whose list does not
    // have "check".
    static void Only(const json& step, std::initializer_list<const char*> allowed, const std::string& kind) {
        for (auto& [key, v] : step.items())
            if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) == allowed.end())
                throw Fault{"unknown field '" + key + "' in a " + kind + " step"};
    }

    // The first branch whose field is present takes the step, so the order of the branches matters
    // where kinds share a field. Each step needs `frame`; `hold` is read here for all kinds, and
    // those without a use for it refuse it through Only.
    void Step(const json& step, Script& s) {
        if (!step.is_object()) throw Fault{"a step is a JSON object"};
        const int frame = Frame(step, "frame", "a step", 0);
        const int hold = step.contains("hold") ? Frame(step, "hold", "a step", 1) : 1;
        // Adds the release that belongs to a press. It takes a copy, so key, name, element and
        // finger stay the same and only phase and frame change. With frame 598 and the default
        // hold of 1 in a 600-frame run the release is at 599 and fits; a press at 599 is a fault,
        // as its release would never be played.
        auto tapUp = [&](InputStep in) {
            in.phase = InputStep::Phase::Up;
            in.frame = frame + hold;
            if (in.frame >= frames_) throw Fault{"the release at frame " + std::to_string(in.frame) + " is past the end"};
            s.inputs.push_back(in);
        };
        // Has to be tested before the plain key branch, which would also match on "key" and then
        // refuse "when".
        if (step.contains("key") && step.contains("when")) {
            Only(step, {"frame", "until", "key", "when", "after", "hold", "equals", "notEquals", "distanceFrom", "min", "max", "contains",
                        "notNone", "tolerance"},
                 "key-when");
            KeyWhenStep k;
            k.keyName = Text(step, "key", "a key step");
            auto key = KeyMap::KeyFromName(k.keyName);
            if (!key) throw Fault{"unknown key '" + k.keyName + "' (key map names: W, Space, LeftShift, Mouse0, ...)"};
            k.key = *key, k.from = frame, k.hold = hold;
            // `frame` is the lower limit, so a wait cannot end before it starts; one frame long is
            // allowed.
            k.to = Frame(step, "until", "a key-when step", frame);
            k.probe = Probe(step, "when", "a key-when step");
            if (step.contains("after")) k.after = Text(step, "after", "a key-when step");
            k.expect = ExpectOf(step, "key '" + k.keyName + "' when " + k.probe);
            // The frame of the press is known only during the run, so the last frame of the wait
            // is used: with 600 frames and hold 10, until 589 passes and 590 does not.
            if (k.to + hold >= frames_) throw Fault{"the release after frame " + std::to_string(k.to) + " is past the end"};
            s.keyWhens.push_back(std::move(k));
        } else if (step.contains("key") || step.contains("keyDown") || step.contains("keyUp")) {
            Only(step, {"frame", "key", "keyDown", "keyUp", "hold"}, "key");
            const char* field = step.contains("key") ? "key" : step.contains("keyDown") ? "keyDown" : "keyUp";
            std::string name = Text(step, field, "a key step");
            auto key = KeyMap::KeyFromName(name);
            if (!key) throw Fault{"unknown key '" + name + "' (key map names: W, Space, LeftShift, Mouse0, ...)"};
            InputStep in;
            in.frame = frame, in.kind = InputStep::Kind::Key, in.key = *key;
            // `field` is a char pointer; it is made a std::string so that == compares the letters
            // and not the addresses.
            in.phase = std::string(field) == "keyUp" ? InputStep::Phase::Up : InputStep::Phase::Down;
            s.inputs.push_back(in);
            // Only "key" brings its own release. A "keyDown" stays down until the script gives a
            // "keyUp", and no pairing of the two is checked.
            if (std::string(field) == "key") tapUp(in);
        } else if (step.contains("button") || step.contains("buttonDown") || step.contains("buttonUp")) {
            Only(step, {"frame", "button", "buttonDown", "buttonUp", "hold"}, "button");
            const char* field = step.contains("button") ? "button" : step.contains("buttonDown") ? "buttonDown" : "buttonUp";
            InputStep in;
            in.frame = frame, in.kind = InputStep::Kind::Button, in.name = Text(step, field, "a button step");
            in.phase = std::string(field) == "buttonUp" ? InputStep::Phase::Up : InputStep::Phase::Down;
            s.inputs.push_back(in);
            // As with keys, "buttonDown" and "buttonUp" are single events and "button" is both.
            if (std::string(field) == "button") tapUp(in);
        } else if (step.contains("axis")) {
            Only(step, {"frame", "axis", "value"}, "axis");
            InputStep in;
            in.frame = frame, in.kind = InputStep::Kind::Axis, in.name = Text(step, "axis", "an axis step");
            in.value = static_cast<float>(Number(step, "value", "an axis step"));
            s.inputs.push_back(in);
        } else if (step.contains("pointer") || step.contains("tap")) {
            Only(step, {"frame", "pointer", "tap", "at", "element", "offset", "finger", "hold"}, "pointer");
            InputStep in;
            in.frame = frame, in.kind = InputStep::Kind::Pointer;
            if (step.contains("finger")) {
                double f = Number(step, "finger", "a pointer step");
                if (f != std::floor(f) || f < 0 || f > 9) throw Fault{"'finger' is 0 (the mouse) or 1..9"};
                in.finger = static_cast<int>(f);
            }
            // A tap leaves the phase at its default, Down, and tapUp adds the Up on the same
            // element. Element names, unlike probe names, are not checked here.
            if (step.contains("tap")) {
                in.name = Text(step, "tap", "a tap step");  // the element tapped
            } else {
                std::string phase = Text(step, "pointer", "a pointer step");
                if (phase == "down") in.phase = InputStep::Phase::Down;
                else if (phase == "move") in.phase = InputStep::Phase::Move;
                else if (phase == "up") in.phase = InputStep::Phase::Up;
                else throw Fault{"'pointer' is down, move or up, not '" + phase + "'"};
                if (step.contains("element")) {
                    in.name = Text(step, "element", "a pointer step");
                    if (step.contains("offset")) {
                        const json& o = step["offset"];
                        if (!o.is_array() || o.size() != 2 || !o[0].is_number() || !o[1].is_number())
                            throw Fault{"'offset' is [x, y] from the element's centre, in its width and height"};
                        // A share of the element's size, not pixels: [0.5, 0] is half its width
                        // from the centre.
                        in.offset = Vector2(o[0].get<float>(), o[1].get<float>());
                    }
                } else if (step.contains("offset")) {
                    throw Fault{"'offset' goes with 'element'"};
                } else if (step.contains("at")) {
                    const json& at = step["at"];
                    if (!at.is_array() || at.size() != 2 || !at[0].is_number() || !at[1].is_number())
                        throw Fault{"'at' is [x, y] in pixels from the bottom-left"};
                    in.at = Vector2(at[0].get<float>(), at[1].get<float>());
                } else throw Fault{"a pointer step needs 'at' or 'element'"};
            }
            s.inputs.push_back(in);
            if (step.contains("tap")) tapUp(in);
        } else if (step.contains("check")) {
            Only(step, {"frame", "until", "check", "probe", "equals", "notEquals", "distanceFrom", "min", "max", "contains",
                        "notNone", "tolerance"},
                 "check");
            CheckStep c;
            c.name = Text(step, "check", "a check");
            c.probe = Probe(step, "probe", "a check");
            c.from = frame;
            // Without `until` the check covers its one frame.
            c.to = step.contains("until") ? Frame(step, "until", "a check", frame) : frame;
            c.expect = ExpectOf(step, "check '" + c.name + "'");
            s.checks.push_back(std::move(c));
        } else if (step.contains("record")) {
            Only(step, {"frame", "record", "probe"}, "record");
            s.records.push_back({frame, Text(step, "record", "a record step"), Probe(step, "probe", "a record step")});
        } else if (step.contains("steer")) {
            Only(step, {"frame", "until", "steer", "toward", "via", "self", "facing", "mode", "arrive", "sprint", "speed", "maxSpeed", "height"}, "steer");
            SteerStep st;
            st.name = Text(step, "steer", "a steer step");
            st.from = frame;
            st.to = Frame(step, "until", "a steer step", frame);
            // `toward` is added after the `via` points and so is the last waypoint: via [A, B]
            // with toward C is walked A, B, C. Either one is enough alone, but a `via` that is
            // given may not be empty.
            if (step.contains("via")) {
                if (!step["via"].is_array() || step["via"].empty()) throw Fault{"'via' is a list of waypoints"};
                for (const json& w : step["via"]) st.via.push_back(PointOf(w));
            }
            if (step.contains("toward")) st.via.push_back(PointOf(step["toward"]));
            if (st.via.empty()) throw Fault{"steer '" + st.name + "' needs 'toward' or 'via'"};
            if (step.contains("self")) st.self = Probe(step, "self", "a steer step");
            std::string mode = step.contains("mode") ? Text(step, "mode", "a steer step") : "walk";
            if (mode == "walk") st.mode = SteerStep::Mode::Walk;
            else if (mode == "drive") st.mode = SteerStep::Mode::Drive;
            else if (mode == "look") st.mode = SteerStep::Mode::Look;
            else throw Fault{"'mode' is walk, drive or look, not '" + mode + "'"};
            // Looking starts from the eye, not from the player's position, unless the script names
            // `self`.
            if (st.mode == SteerStep::Mode::Look && !step.contains("self")) st.self = "camera.position";
            st.facing = step.contains("facing") ? Probe(step, "facing", "a steer step")
                                                : (st.mode == SteerStep::Mode::Drive ? "vehicle.forward" : "camera.forward");
            // Names from the script went through Probe already; these two tests are for the
            // defaults, which a registry need not have.
            if (!probes_.Has(st.facing)) throw Fault{"unknown probe '" + st.facing + "'"};
            if (!probes_.Has(st.self)) throw Fault{"unknown probe '" + st.self + "'"};
            if (step.contains("arrive")) st.arrive = static_cast<float>(Number(step, "arrive", "a steer step"));
            if (step.contains("speed")) st.speed = Probe(step, "speed", "a steer step");
            if (step.contains("height")) st.height = static_cast<float>(Number(step, "height", "a steer step"));
            if (step.contains("maxSpeed")) st.maxSpeed = static_cast<float>(Number(step, "maxSpeed", "a steer step"));
            // The default speed probe is required only for driving, so a game without a vehicle
            // can still use walk and look steps.
            if (st.mode == SteerStep::Mode::Drive && !probes_.Has(st.speed)) throw Fault{"unknown probe '" + st.speed + "'"};
            if (step.contains("sprint")) st.sprint = step["sprint"].is_boolean() && step["sprint"].get<bool>();
            s.steers.push_back(std::move(st));
        } else if (step.contains("trace")) {
            Only(step, {"frame", "until", "trace", "every"}, "trace");
            TraceStep t;
            t.from = frame;
            t.to = step.contains("until") ? Frame(step, "until", "a trace step", frame) : frame;
            // At least 1, as an interval of 0 frames would have no meaning.
            if (step.contains("every")) t.every = Frame(step, "every", "a trace step", 1);
            if (!step["trace"].is_array() || step["trace"].empty()) throw Fault{"'trace' is a list of probe names"};
            for (const json& name : step["trace"]) {
                if (!name.is_string() || !probes_.Has(name.get<std::string>())) throw Fault{"unknown probe " + name.dump()};
                t.probes.push_back(name.get<std::string>());
            }
            s.traces.push_back(std::move(t));
        } else if (step.contains("network")) {
            Only(step, {"frame", "network"}, "network");
            if (!step["network"].is_boolean()) throw Fault{"network " + step["network"].dump() + " is not true or false"};
            s.network.push_back({frame, step["network"].get<bool>()});
        } else if (step.contains("screenshot")) {
            Only(step, {"frame", "screenshot", "rules"}, "screenshot");
            ShotStep shot;
            shot.frame = frame;
            shot.file = Text(step, "screenshot", "a screenshot step");
            if (step.contains("rules")) {
                if (!step["rules"].is_array()) throw Fault{"'rules' is a list"};
                // Rules are checked now, so a wrong one stops the script at loading and not at the
                // frame of the picture.
                for (const json& r : step["rules"]) shot.rules.push_back(Rule(r));
            }
            s.shots.push_back(std::move(shot));
        } else {
            throw Fault{"no step kind (key, button, axis, pointer, tap, check, record, steer, trace, network, screenshot) in " + step.dump()};
        }
    }

    // Sorts a rule's fields by name and type. `elements`, `colour` and `probe` have fixed forms;
    // any other field has to be a number and is kept under its own name, so a new numeric
    // parameter needs no change here.
    ImageRule Rule(const json& r) const {
        if (!r.is_object()) throw Fault{"a rule is a JSON object"};
        ImageRule rule;
        rule.rule = Text(r, "rule", "a rule");
        if (!IsImageRule(rule.rule)) throw Fault{"unknown rule '" + rule.rule + "' (" + ImageRuleNames() + ")"};
        for (auto& [key, v] : r.items()) {
            // Already read above; as a text it would fail the number test at the end of the chain.
            if (key == "rule") continue;
            if (key == "elements") {
                if (!v.is_array()) throw Fault{"'elements' is a list of UI element names"};
                for (const json& e : v) {
                    if (!e.is_string()) throw Fault{"'elements' is a list of UI element names"};
                    rule.elements.push_back(e.get<std::string>());
                }
            } else if (key == "colour") {
                if (!v.is_array() || v.size() != 3) throw Fault{"'colour' is [r, g, b] in 0..1"};
                for (const json& c : v) {
                    if (!c.is_number()) throw Fault{"'colour' is [r, g, b] in 0..1"};
                    rule.colour.push_back(c.get<double>());
                }
            } else if (key == "probe") {
                rule.probe = Probe(r, "probe", "a rule");
            } else if (v.is_number()) {
                rule.numbers[key] = v.get<double>();
            } else {
                throw Fault{"rule '" + rule.rule + "': '" + key + "' is not a number"};
            }
        }
        // Runs once the rule is complete, since it judges the fields together. An empty answer
        // means no objection.
        if (std::string bad = CheckImageRule(rule); !bad.empty()) throw Fault{"rule '" + rule.rule + "': " + bad};
        return rule;
    }

    const ProbeRegistry& probes_;
    // 0 until the script's own `frames` is read; after that the number of frames in the run, used
    // by Frame and by the release tests.
    int frames_ = 0;
};

}  // namespace

// Does not throw a Fault to its caller: look at ok() before using the script.
ScriptResult ParseScript(std::string_view text, std::string_view source, const ProbeRegistry& probes) {
    ScriptResult result;
    std::string why;
    json root = bounded_json::Parse(text, &why);
    if (root.is_discarded()) {
        result.error = std::string(source) + ": not JSON: " + why;
        return result;
    }
    try {
        // The assignment happens only when Read returns, so after a fault result.script is still a
        // default Script and never a half-read one.
        result.script = Reader(probes).Read(root);
    } catch (const Fault& f) {
        result.error = std::string(source) + ": " + f.text;
    }
    return result;
}

// The path doubles as the source name, so each error line starts with the file it is about.
ScriptResult LoadScript(const std::string& path, const ProbeRegistry& probes) {
    std::ifstream in(path);
    if (!in) {
        ScriptResult r;
        r.error = path + ": cannot be read";
        return r;
    }
    std::stringstream text;
    // An empty file gives an empty text, which goes on to ParseScript like any other.
    text << in.rdbuf();
    return ParseScript(text.str(), path, probes);
}

}  // namespace engine::play
