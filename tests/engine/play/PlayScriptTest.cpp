// The playtest script reader: a good script in all its step kinds, and bad scripts refused with
// one line naming the fault and where it is.
#include <gtest/gtest.h>

#include "engine/play/PlayScript.h"

namespace {

using namespace engine::play;

// Registers the probe names the scripts in these tests may use: two vectors and a bool. The
// refusal cases rely on names outside this set, such as 'nope' and 'nowhere', so registering one
// of those here would make a bad script valid.
ProbeRegistry TestProbes() {
    ProbeRegistry r;
    r.Add("player.position", "", [] { return Value(engine::Vector3(1, 2, 3)); });
    r.Add("camera.forward", "", [] { return Value(engine::Vector3(0, 0, 1)); });
    r.Add("pause", "", [] { return Value(false); });
    return r;
}

// One script goes through ParseScript and comes back sorted into lists by kind: inputs, checks,
// steers, shots and traces. The indices below therefore count within one kind, not along the
// script's own steps.
TEST(PlayScriptTest, ReadsEveryStepKind) {
    const ProbeRegistry probes = TestProbes();
    // The steps are not in frame order (10 stands before 3), which gives the ordering check below
    // something to prove. Fields left out, such as the steer's facing and the screen, show the
    // defaults.
    ScriptResult r = ParseScript(R"({"name": "all", "frameTime": 0.02, "frames": 100, "steps": [
        {"frame": 10, "key": "W", "hold": 5},
        {"frame": 3, "keyDown": "Tab"},
        {"frame": 4, "button": "Jump"},
        {"frame": 5, "axis": "Vertical", "value": 0.5},
        {"frame": 6, "pointer": "down", "at": [100, 200]},
        {"frame": 7, "tap": "HUD/PauseButton", "finger": 2},
        {"frame": 8, "until": 20, "check": "not paused", "probe": "pause", "equals": false},
        {"frame": 9, "record": "here", "probe": "player.position"},
        {"frame": 30, "check": "moved", "probe": "player.position", "distanceFrom": "$here", "min": 1},
        {"frame": 11, "until": 90, "steer": "go", "via": [[1, 0, 1], "$here", "player.position"], "arrive": 3},
        {"frame": 12, "until": 50, "trace": ["pause"], "every": 10},
        {"frame": 99, "screenshot": "a.png", "rules": [{"rule": "noFlatWhite", "maxFraction": 0.1},
                                                       {"rule": "hudIcons", "elements": ["HUD/PauseButton"]}]}]})",
                                 "all.json", probes);
    // The parsed script is worth reading only after success, so a failure stops the test here and
    // prints the parser's message.
    ASSERT_TRUE(r.ok()) << r.error;
    const Script& s = r.script;
    EXPECT_EQ(s.name, "all");
    EXPECT_FLOAT_EQ(s.frameTime, 0.02f);
    EXPECT_EQ(s.frames, 100);
    // Taps become a press and a release; the input is in frame order.
    ASSERT_EQ(s.inputs.size(), 9u);
    // The nine inputs are two each for W, Jump and the tap, and one each for Tab, the axis and the
    // pointer. Neighbours may share a frame, so the order allows equal frames.
    for (size_t i = 1; i < s.inputs.size(); ++i) EXPECT_LE(s.inputs[i - 1].frame, s.inputs[i].frame);
    // W goes down at frame 10 and is held for 5, so its release at frame 15 comes last although
    // its step is written first.
    EXPECT_EQ(s.inputs.back().frame, 15);
    EXPECT_EQ(s.inputs.back().phase, InputStep::Phase::Up);
    EXPECT_EQ(s.inputs.back().key, engine::KeyCode::W);
    // List sizes are asserted rather than expected, because indexing past the end below would be
    // undefined behaviour.
    ASSERT_EQ(s.checks.size(), 2u);
    // The check's window opens at its 'frame', 8, and 'until' gives its end.
    EXPECT_EQ(s.checks[0].to, 20);
    // A leading '$' marks a value saved by a 'record' step, and the stored name drops the sign.
    EXPECT_EQ(s.checks[1].expect.distanceFrom->recorded, "here");
    ASSERT_EQ(s.steers.size(), 1u);
    ASSERT_EQ(s.steers[0].via.size(), 3u);
    // The three 'via' entries use the three forms of a point: fixed coordinates, a recorded value
    // with '$', and a plain probe name read from the registry.
    EXPECT_EQ(s.steers[0].via[1].recorded, "here");
    EXPECT_EQ(s.steers[0].via[2].probe, "player.position");
    // The steer step names no facing, so this is the default. It is one of the registered probes.
    EXPECT_EQ(s.steers[0].facing, "camera.forward");
    ASSERT_EQ(s.shots.size(), 1u);
    // A rule's numeric fields are kept in a map under their own field names, so at() throws if
    // 'maxFraction' was dropped.
    EXPECT_DOUBLE_EQ(s.shots[0].rules[0].numbers.at("maxFraction"), 0.1);
    ASSERT_EQ(s.traces.size(), 1u);
    EXPECT_FALSE(s.screen) << "the executable's own size unless the script names one";
}

// An empty 'steps' array is accepted here, while a script with no 'steps' at all is refused in the
// bad cases below.
TEST(PlayScriptTest, AScriptMayNameTheScreensSize) {
    ScriptResult r = ParseScript(R"({"name": "small", "frames": 10, "screen": [800, 600], "steps": []})", "small.json", TestProbes());
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_TRUE(r.script.screen);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(*r.script.screen, (std::pair{800, 600}));
}

// A drag on an on-screen stick goes to a point of the element, whatever the screen's size.
TEST(PlayScriptTest, APointerOnAnElementMayStandOffItsCentre) {
    ScriptResult r = ParseScript(R"({"name": "drag", "frames": 10, "steps": [
        {"frame": 1, "pointer": "down", "element": "Stick"},
        {"frame": 2, "pointer": "move", "element": "Stick", "offset": [0.25, 0.5]}]})",
                                 "drag.json", TestProbes());
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.script.inputs.size(), 2u);
    // With no 'offset' the pointer stands on the element's centre, which is a zero offset.
    EXPECT_EQ(r.script.inputs[0].offset, engine::Vector2::Zero());
    EXPECT_EQ(r.script.inputs[1].offset, engine::Vector2(0.25f, 0.5f));
    EXPECT_EQ(r.script.inputs[1].phase, InputStep::Phase::Move);
}

TEST(PlayScriptTest, BadScriptsGiveOneLineNamingTheFault) {
    const ProbeRegistry probes = TestProbes();
    // Pairs a script with a piece of the message it must produce. Only a piece is compared, since
    // the file name and often the step number come before it.
    struct Case {
        const char* json;
        const char* says;
    };
    // The cases run from text that is not JSON, through the header fields, to faults in single
    // steps. With 10 frames the valid range is 0..9, so a W pressed at frame 9 fails because its
    // release falls on frame 10. Refused values are quoted as the parser prints them, not as
    // written: [800.5, 600] in the script is [800.5,600] in the message.
    const Case cases[] = {
        {R"({"frames": 10, "steps": [)", "bad.json: not JSON"},
        {R"([1, 2])", "not a JSON object"},
        {R"({"name": "x", "steps": []})", "needs 'frames'"},
        {R"({"name": "x", "frames": 10})", "'steps' is missing"},
        {R"({"name": "x", "frames": 10, "stpes": []})", "unknown field 'stpes'"},
        {R"({"name": "x", "frames": 10, "frameTime": 5, "steps": []})", "frameTime 5 is not in"},
        {R"({"name": "x", "frames": 10, "development": "yes", "steps": []})", "development \"yes\" is not true or false"},
        {R"({"name": "x", "frames": 10, "privacyPending": 1, "steps": []})", "privacyPending 1 is not true or false"},
        {R"({"name": "x", "frames": 10, "screen": [800], "steps": []})", "screen [800] is not [width, height]"},
        {R"({"name": "x", "frames": 10, "screen": [800.5, 600], "steps": []})", "screen [800.5,600] is not [width, height]"},
        {R"({"name": "x", "frames": 10, "screen": [0, 600], "steps": []})", "screen [0,600] is not [width, height] in whole pixels of 320..8192"},
        {R"({"name": "x", "frames": 10, "screen": "800x600", "steps": []})", "screen \"800x600\" is not"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 12, "key": "W"}]})", "step 1 (frame 12): 'frame' 12 is not a frame in 0..9"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "key": "Q1"}]})", "step 1 (frame 1): unknown key 'Q1'"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 9, "key": "W"}]})", "release at frame 10 is past the end"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "jump": true}]})", "no step kind"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "check": "c", "probe": "nope", "equals": 1}]})",
         "unknown probe 'nope'"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "check": "c", "probe": "pause"}]})", "check 'c' has no condition"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "check": "c", "probe": "pause", "equal": 1}]})",
         "unknown field 'equal' in a check step"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "pointer": "press", "at": [1, 2]}]})", "'pointer' is down, move or up"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "pointer": "down"}]})", "needs 'at' or 'element'"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "pointer": "move", "at": [1, 2], "offset": [0, 1]}]})",
         "'offset' goes with 'element'"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "pointer": "move", "element": "Stick", "offset": 1}]})",
         "'offset' is [x, y] from the element's centre"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "steer": "s", "toward": [1, 2]}]})", "needs 'until'"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "until": 5, "steer": "s", "toward": "nowhere"}]})",
         "unknown probe 'nowhere'"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "until": 5, "steer": "s", "toward": [1, 2, 3], "mode": "fly"}]})",
         "'mode' is walk, drive or look"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "until": 5, "key": "G", "when": "pause"}]})",
         "key 'G' when pause has no condition"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "until": 5, "key": "G", "when": "pause", "equals": true, "after": "drive"}]})",
         "waits after steer 'drive', which the script does not have"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "until": 9, "key": "G", "when": "pause", "equals": true}]})",
         "release after frame 9 is past the end"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "screenshot": "a.png", "rules": [{"rule": "pretty"}]}]})",
         "unknown rule 'pretty'"},
        {R"({"name": "x", "frames": 10, "steps": [{"frame": 1, "screenshot": "a.png", "rules": [{"rule": "hudIcons"}]}]})",
         "rule 'hudIcons': needs 'elements'"},
    };
    for (const Case& c : cases) {
        ScriptResult r = ParseScript(c.json, "bad.json", probes);
        EXPECT_FALSE(r.ok()) << c.json;
        // The text may stand anywhere in the message, so a change to the part before it does not
        // break the case.
        EXPECT_NE(r.error.find(c.says), std::string::npos) << "got: " << r.error << "\nwant: " << c.says;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test for the file name passed to ParseScript.
        EXPECT_EQ(r.error.rfind("bad.json: ", 0), 0u) << r.error;
    }
}

TEST(PlayScriptTest, AMissingFileIsOneLine) {
    // LoadScript reports an unreadable file through the same result type as a parse error, with
    // the path in front.
    ScriptResult r = LoadScript("/nonexistent/play.json", TestProbes());
    EXPECT_EQ(r.error, "/nonexistent/play.json: cannot be read");
}

}  // namespace
