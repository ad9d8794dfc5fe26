#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/play/Probes.h"
#include "engine/play/Value.h"

namespace engine::play {

// A value a check compares with: a literal, or "$name", a value recorded earlier in the run.
struct Operand {
    Value literal;
    std::string recorded;
};

// A point a steering step heads for: a literal, a recorded value ("$name") or a probe read each
// frame (a moving car, the quest marker).
struct PointSource {
    std::optional<Vector3> point;
    std::string recorded, probe;
};

// What a probe's value must be. Every given condition must hold; distanceFrom turns a point into
// its distance from the operand first, so min / max then bound that distance.
struct Expect {
    std::optional<Operand> equals, notEquals, distanceFrom;
    std::optional<double> min, max;
    std::optional<std::string> contains;
    bool notNone = false;
    double tolerance = 1e-3;  // equality of numbers and points
};

struct CheckStep {
    std::string name, probe;
    int from = 0, to = 0;  // frames, inclusive: checked after each of them
    Expect expect;
};

struct RecordStep {
    int frame = 0;
    std::string as, probe;
};

// One input event before a frame runs. Keys go through the key map as a keyboard's do; buttons
// and axes are the virtual input's names; pointer events are the mouse / a finger at a screen
// position (pixels from the bottom-left) or at a named UI element's centre.
struct InputStep {
    enum class Kind { Key, Button, Axis, Pointer };
    enum class Phase { Down, Move, Up };
    int frame = 0;
    Kind kind = Kind::Key;
    Phase phase = Phase::Down;  // keys and buttons: Down or Up
    KeyCode key = KeyCode::None;
    std::string name;           // button, axis, or the element of a pointer event
    float value = 0;            // axis
    Vector2 at;                 // pointer, when no element is named
    Vector2 offset;             // pointer on an element: from its centre, in its width and height
    int finger = 0;             // 0 is the mouse
};

// A key pressed on the first frame from `from` to `to` where the probe meets the condition (as a
// player presses G once "Get in" shows), released `hold` frames later; never meeting it by `to`
// is a failure. A player stops to press: the walking steering then running lets go of the stick,
// and the key goes down a quarter second later if the condition still holds; if it no longer
// does, the steering goes on and the wait starts again. `after` names a steering step whose
// arrival the wait starts with.
struct KeyWhenStep {
    int from = 0, to = 0, hold = 1;
    KeyCode key = KeyCode::None;
    std::string keyName, probe;
    std::string after;  // a steering step's name: the wait starts once it has arrived
    Expect expect;
};

// Player-like steering: each frame from `from` to `to` the move axes (and, when driving, throttle
// and steering) point toward the next waypoint, seen from `self` and relative to `facing`; the
// step ends on reaching the last one within `arrive` metres (a car also stopped), and fails if
// `to` comes first. On foot a player walks round what blocks the way: after a second without
// getting closer the stick turns a quarter for most of a second, to alternating sides.
struct SteerStep {
    // Look: the look pad turns the view (`facing`, seen from `self`) toward the target until the
    // deadline, as a player aims; it never fails.
    enum class Mode { Walk, Drive, Look };
    std::string name;
    int from = 0, to = 0;
    std::vector<PointSource> via;
    std::string self = "player.position";
    std::string facing;  // default: "camera.forward" walking, "vehicle.forward" driving
    Mode mode = Mode::Walk;
    float arrive = 2;
    bool sprint = false;
    // Driving: no throttle above maxSpeed (km/h, read from `speed`), and on arrival the brake is
    // held until the car stands.
    std::string speed = "vehicle.speed";
    float maxSpeed = 50;
    float height = 0;  // looking: metres above the target's point (a body's chest over its feet)
};

// A screenshot rule (see ImageRules.h) with its parameters.
struct ImageRule {
    std::string rule;
    std::map<std::string, double> numbers;
    std::vector<std::string> elements;
    std::vector<double> colour;  // r, g, b in 0..1
    std::string probe;
};

// Prints the probes' values every `every` frames from `from` to `to` (for writing a playtest).
struct TraceStep {
    int from = 0, to = 0, every = 60;
    std::vector<std::string> probes;
};

// The device's network from this frame on (a player who goes offline, and back).
struct NetworkStep {
    int frame = 0;
    bool reachable = true;
};

struct ShotStep {
    int frame = 0;
    std::string file;
    std::vector<ImageRule> rules;
};

struct Script {
    std::string name;
    float frameTime = 1.0f / 60;
    int frames = 0;
    // The run is the game's very first start on the device, first-start steps included; by
    // default a script plays a start after those (the executable decides what they are).
    bool firstStart = false;
    // Whether the run goes through the menu and the intro (else the start goes on to the game).
    bool menu = false;
    // A later start this many hours after the player's first game (the executable dates it back).
    std::optional<double> hoursSinceFirstGame;
    // Played as a development build (as --dev), with the developer aids.
    bool development = false;
    // The game asks a time server on this machine (started for the run) instead of none.
    bool timeServer = false;
    // The player has not confirmed the privacy policy yet (by default a script plays one who has).
    bool privacyPending = false;
    // The screen's size in pixels, for a layout that has to hold at that size (by default the
    // executable's own: 1280 x 720 headless, the window's size).
    std::optional<std::pair<int, int>> screen;
    std::vector<InputStep> inputs;  // in frame order
    std::vector<KeyWhenStep> keyWhens;
    std::vector<CheckStep> checks;
    std::vector<RecordStep> records;
    std::vector<SteerStep> steers;
    std::vector<ShotStep> shots;
    std::vector<TraceStep> traces;
    std::vector<NetworkStep> network;  // in frame order
};

struct ScriptResult {
    Script script;
    std::string error;  // one line; empty when the script is good
    bool ok() const { return error.empty(); }
};

// The script in `json` ("source" names it in errors). Probe names are checked against `probes`.
// The format is described in docs/playing.md.
ScriptResult ParseScript(std::string_view json, std::string_view source, const ProbeRegistry& probes);
ScriptResult LoadScript(const std::string& path, const ProbeRegistry& probes);

}  // namespace engine::play
