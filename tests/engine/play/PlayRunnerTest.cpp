// The playtest runner on a small World: checks against probes and recorded values, one line per
// failing check, input reaching the virtual input, and the steering's stick.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "engine/play/PlayRunner.h"
#include "engine/play/Steering.h"
#include "engine/persist/DateTime.h"
#include "engine/persist/WallClock.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace engine::play;
using engine::Vector3;

class PlayRunnerTest : public testing_support::WorldTest {
protected:
    PlayRunnerTest() {
        probes.Add("height", "", [this] { return Value(height); });
        probes.Add("where", "", [this] { return Value(where); });
        probes.Add("jump", "", [] { return Value(engine::VirtualInput::GetButton("Jump")); });
        probes.Add("facing", "", [] { return Value(Vector3(0, 0, 1)); });
        probes.Add("space", "", [] { return Value(engine::Input::GetKey(engine::KeyCode::Space)); });
    }
    // Plays the script, moving `where` by the "Vertical" axis each frame; what the runner wrote.
    std::string Play(const std::string& json, int& exitCode) {
        ScriptResult r = ParseScript(json, "t.json", probes);
        EXPECT_TRUE(r.ok()) << r.error;
        std::FILE* out = std::tmpfile();
        RunnerOptions o;
        o.out = out;
        PlayRunner runner(std::move(r.script), probes, o);
        while (!runner.Done()) {
            runner.BeforeFrame();
            Frames(1);
            where = where + Vector3(engine::VirtualInput::GetAxis("Horizontal"), 0, engine::VirtualInput::GetAxis("Vertical")) * 0.5f;
            runner.AfterFrame();
        }
        exitCode = runner.Finish();
        std::rewind(out);
        std::string text;
        for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
        std::fclose(out);
        return text;
    }
    static int Lines(const std::string& text, const std::string& start) {
        int n = 0;
        for (size_t at = 0; (at = text.find(start, at)) != std::string::npos; ++at) n += at == 0 || text[at - 1] == '\n';
        return n;
    }

    ProbeRegistry probes;
    double height = 2;
    Vector3 where{0, 0, 0};
};

TEST_F(PlayRunnerTest, AFailingCheckIsOneLineWithItsFrameAndValues) {
    int code = 0;
    // The height drops at frame 5; the range check reports its first failing frame only.
    std::string out = Play(R"({"name": "camera", "frames": 10, "steps": [
        {"frame": 0, "until": 9, "check": "camera above", "probe": "height", "min": 1},
        {"frame": 9, "check": "still there", "probe": "height", "equals": 2}]})",
                           code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("PASS 'camera': 10 frames"), std::string::npos) << out;

    height = 2;
    ScriptResult r = ParseScript(R"({"name": "camera", "frames": 10, "steps": [
        {"frame": 0, "until": 9, "check": "camera above", "probe": "height", "min": 1}]})",
                                 "t.json", probes);
    std::FILE* sink = std::tmpfile();
    RunnerOptions o;
    o.out = sink;
    PlayRunner runner(std::move(r.script), probes, o);
    while (!runner.Done()) {
        if (runner.Frame() == 5) height = 0.2;
        runner.BeforeFrame();
        Frames(1);
        runner.AfterFrame();
    }
    EXPECT_EQ(runner.Finish(), 1);
    ASSERT_EQ(runner.Failures().size(), 1u);
    EXPECT_EQ(runner.Failures()[0], "check 'camera above' at frame 5: height = 0.200, want at least 1.000");
    std::fclose(sink);
}

TEST_F(PlayRunnerTest, RecordedValuesAndInputReachTheGame) {
    int code = 0;
    std::string out = Play(R"({"name": "walk", "frames": 40, "steps": [
        {"frame": 0, "record": "start", "probe": "where"},
        {"frame": 2, "axis": "Vertical", "value": 1},
        {"frame": 12, "axis": "Vertical", "value": 0},
        {"frame": 20, "check": "walked 5", "probe": "where", "distanceFrom": "$start", "min": 4.9, "max": 5.1},
        {"frame": 21, "button": "Jump", "hold": 3},
        {"frame": 22, "check": "jump held", "probe": "jump", "equals": true},
        {"frame": 30, "check": "jump let go", "probe": "jump", "equals": false},
        {"frame": 31, "check": "never recorded", "probe": "where", "equals": "$nothing"},
        {"frame": 32, "check": "wrong", "probe": "where", "equals": [9, 9, 9]}]})",
                           code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(Lines(out, "FAIL "), 2) << out;
    EXPECT_NE(out.find("FAIL check 'never recorded' at frame 31: where = (0.00, 0.00, 5.00), want $nothing was never recorded"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("FAIL check 'wrong' at frame 32: where = (0.00, 0.00, 5.00), want (9.00, 9.00, 9.00)"), std::string::npos) << out;
    EXPECT_NE(out.find("FAILED 'walk': 40 frames, 5 checks, 2 failed"), std::string::npos) << out;
}

TEST_F(PlayRunnerTest, SteeringArrivesOrSaysHowFarItIs) {
    int code = 0;
    // `where` moves half the stick a frame: 10 units take about 20 frames.
    std::string out = Play(R"({"name": "steer", "frames": 60, "steps": [
        {"frame": 0, "until": 50, "steer": "there", "self": "where", "facing": "facing", "toward": [10, 0, 0], "arrive": 0.6},
        {"frame": 55, "check": "arrived", "probe": "where", "distanceFrom": [10, 0, 0], "max": 0.6}]})",
                           code);
    EXPECT_EQ(code, 0) << out;
    where = Vector3(0, 0, 0);
    out = Play(R"({"name": "steer", "frames": 60, "steps": [
        {"frame": 0, "until": 5, "steer": "too far", "self": "where", "facing": "facing", "toward": [0, 0, 100]}]})",
               code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("FAIL steer 'too far' at frame 5: 97.500 m from waypoint 1 (0.00, 0.00, 100.00), want within 2.000 m (where (0.00, 0.00, 2.50))"),
              std::string::npos)
        << out;
}

// A key pressed once a condition holds: the walk stops first, the key goes down a quarter second
// (15 frames) later while the condition still holds; never holding is one failure line.
TEST_F(PlayRunnerTest, AKeyWaitsForItsConditionAndTheWalkStopsForIt) {
    int code = 0;
    std::string out = Play(R"({"name": "press", "frames": 80, "steps": [
        {"frame": 0, "until": 70, "steer": "far", "self": "where", "facing": "facing", "toward": [0, 0, 100]},
        {"frame": 0, "until": 60, "key": "Space", "when": "where", "distanceFrom": [0, 0, 5], "max": 0.6, "hold": 5},
        {"frame": 10, "until": 23, "check": "not yet", "probe": "space", "equals": false},
        {"frame": 24, "check": "pressed", "probe": "space", "equals": true},
        {"frame": 40, "check": "let go", "probe": "space", "equals": false},
        {"frame": 40, "check": "stopped there", "probe": "where", "distanceFrom": [0, 0, 5], "max": 0.6}]})",
                           code);
    // The walk that stopped for the key is over: no failure at its deadline.
    EXPECT_EQ(Lines(out, "FAIL "), 0) << out;
    EXPECT_EQ(code, 0) << out;
    where = Vector3(0, 0, 0);
    out = Play(R"({"name": "press", "frames": 30, "steps": [
        {"frame": 0, "until": 20, "key": "Space", "when": "height", "max": 1}]})",
               code);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("FAIL key 'Space' by frame 20: height = 2.000, want at most 1.000"), std::string::npos) << out;
}

// A look step writes the look pad until its deadline, then lets go; it never fails.
TEST_F(PlayRunnerTest, ALookTurnsThePadUntilItsDeadline) {
    probes.Add("lookX", "", [] { return Value(static_cast<double>(engine::VirtualInput::GetAxis("Horizontal_R"))); });
    int code = 0;
    std::string out = Play(R"({"name": "look", "frames": 40, "steps": [
        {"frame": 0, "until": 20, "steer": "aim", "mode": "look", "self": "where", "facing": "facing", "toward": [10, 0, 1]},
        {"frame": 5, "check": "dragging right", "probe": "lookX", "min": 0.001},
        {"frame": 25, "check": "let go", "probe": "lookX", "equals": 0}]})",
                           code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(Lines(out, "FAIL "), 0) << out;
}

TEST(SteeringTest, TheStickPointsAtTheTargetSeenAlongTheFacing) {
    struct Case {
        Vector3 target, facing;
        float x, y;
    };
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 1}, 0, 1},     // ahead: full forward
        {{5, 0, 0}, {0, 0, 1}, 1, 0},     // to the right (x right, z forward)
        {{0, 0, -5}, {0, 0, 1}, 0, -1},   // behind: the stick pulled back
        {{0, 0, 5}, {1, 0, 0}, -1, 0},    // facing +x, the target at +z is on the left
        {{0, 9, 0}, {0, 0, 1}, 0, 0},     // straight above: no stick
    };
    for (const Case& c : cases) {
        engine::Vector2 a = WalkAxes(Vector3(0, 0, 0), c.target, c.facing);
        EXPECT_NEAR(a.x, c.x, 1e-4f);
        EXPECT_NEAR(a.y, c.y, 1e-4f);
    }
    // Driving: full lock past 30 degrees, half throttle while the target is behind.
    EXPECT_NEAR(DriveAxes(Vector3(), Vector3(10, 0, 1), Vector3(0, 0, 1)).x, 1, 1e-4f);
    EXPECT_NEAR(DriveAxes(Vector3(), Vector3(0, 0, -10), Vector3(0, 0, 1)).y, 0.5f, 1e-4f);
    EXPECT_NEAR(DriveAxes(Vector3(), Vector3(0, 0, 10), Vector3(0, 0, 1)).x, 0, 1e-4f);
}

// Looking: the pad drags the view toward the target, right for a target on the right, up for one
// above, and less as the view comes round; on target it rests.
TEST(SteeringTest, TheLookPadDragsTheViewTowardTheTarget) {
    const Vector3 ahead(0, 0, 1);
    const engine::Vector2 right = LookAxes(Vector3(), Vector3(10, 0, 1), ahead);
    const engine::Vector2 nearly = LookAxes(Vector3(), Vector3(1, 0, 10), ahead);
    const engine::Vector2 above = LookAxes(Vector3(), Vector3(0, 10, 10), ahead);
    const engine::Vector2 on = LookAxes(Vector3(), Vector3(0, 0, 10), ahead);
    EXPECT_GT(right.x, 0);
    EXPECT_GT(nearly.x, 0);
    EXPECT_LT(nearly.x, right.x);
    EXPECT_LT(LookAxes(Vector3(), Vector3(-10, 0, 1), ahead).x, 0);
    EXPECT_GT(above.y, 0);
    EXPECT_NEAR(on.x, 0, 1e-6f);
    EXPECT_NEAR(on.y, 0, 1e-6f);
    EXPECT_NEAR(LookAxes(Vector3(), Vector3(0, 5, 0), ahead).x, 0, 1e-6f) << "straight above: no drag";
}

TEST_F(PlayRunnerTest, TheWallClockCountsTheFramesFromTheStartThenTheSystemClockIsBack) {
    using engine::DateTime;
    using engine::WallClock;
    int64_t machine = DateTime::FromParts(2001, 6, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc)->ticks;
    WallClock::SetNowSource([&] { return machine; });
    ScriptResult r = ParseScript(R"({"name": "t", "frameTime": 0.0166667, "frames": 7200, "steps": []})", "t.json", probes);
    ASSERT_TRUE(r.ok()) << r.error;
    const int64_t start = machine;
    {
        std::FILE* out = std::tmpfile();
        RunnerOptions o;
        o.out = out;
        PlayRunner runner(std::move(r.script), probes, o);
        while (!runner.Done()) {
            const double elapsed = static_cast<double>(WallClock::UtcNowTicks() - start) / DateTime::TicksPerSecond;
            EXPECT_NEAR(elapsed, runner.Frame() * 0.0166667, 1e-5) << "at frame " << runner.Frame();
            runner.BeforeFrame();
            machine += 3 * DateTime::TicksPerSecond;  // however long the frame takes here
            runner.AfterFrame();
            if (HasFailure()) break;
        }
        EXPECT_NEAR(static_cast<double>(WallClock::UtcNowTicks() - start) / DateTime::TicksPerSecond, 120.0, 0.01)
            << "two minutes of frames are two minutes, not a sum of rounded steps";
        std::fclose(out);
    }
    const int64_t system = WallClock::UtcNowTicks();
    EXPECT_GT(system, start + int64_t{3600} * 24 * 365 * DateTime::TicksPerSecond) << "the system clock again, not the frames'";
}

}  // namespace
