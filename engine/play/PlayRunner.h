#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/desktop/KeyMap.h"
#include "engine/play/ImageRules.h"
#include "engine/play/PlayScript.h"
#include "engine/play/Probes.h"

namespace engine::play {

struct RunnerOptions {
    // Headless: the runner applies the key map after each input roll and the cursor-lock key
    // after each frame, as the window does. The window does both itself.
    bool applyKeyMap = false;
    // The window: writes the picture now on screen to `path` and gives its pixels; unset headless,
    // where screenshot steps are reported as skipped.
    std::function<std::optional<Pixels>(const std::string& path)> capture;
    std::string shotFolder = ".";
    std::FILE* out = stdout;
};

// Plays a script on the current World, one frame at a time, around the caller's frame:
//   while (!runner.Done()) { runner.BeforeFrame(); <run one frame of frameTime>; runner.AfterFrame(); }
//   return runner.Finish();
// Before frame f: the script's input of frame f and the running steering. After it: records,
// checks and screenshots of frame f. Every failure is one line "FAIL ..." on `out`.
// While it lives the runner is the wall clock: the time at its start plus frameTime for each frame
// played, so what waits on the date (the interstitial's gap, calendar timers) waits on game time
// and a run repeats however long this machine takes for a frame. Built before the first scene
// loads, so the start-up reads the same clock; gone, it leaves the system clock.
class PlayRunner {
public:
    PlayRunner(Script script, const ProbeRegistry& probes, RunnerOptions options = {});
    ~PlayRunner();
    PlayRunner(const PlayRunner&) = delete;
    PlayRunner& operator=(const PlayRunner&) = delete;

    const Script& GetScript() const { return script_; }
    int Frame() const { return frame_; }
    bool Done() const { return frame_ >= script_.frames; }
    void BeforeFrame();
    void AfterFrame();
    // The summary line (or the failure count); 0 when everything held, 1 otherwise.
    int Finish();
    const std::vector<std::string>& Failures() const { return failures_; }

private:
    void Inject(const InputStep& in);
    void Steer();
    void Check(CheckStep& c);
    void PressKeysWhen();
    // The want text of the first condition the probe's value breaks ("" when all hold); `shown`
    // gets the value as a failure line prints it.
    std::string Unmet(const std::string& probe, const Expect& e, std::string& shown) const;
    void Shoot(const ShotStep& shot);
    void Fail(std::string line);
    std::optional<Vector3> PointOf(const PointSource& p) const;
    bool Resolve(const Operand& op, Value& out, std::string& why) const;

    Script script_;
    const ProbeRegistry& probes_;
    int64_t clockStart_ = 0;
    std::atomic<int64_t> clockNow_{0};  // the local time server reads it from its own thread
    RunnerOptions options_;
    KeyMap keyMap_;
    int keyListener_ = 0;
    int frame_ = 0;
    size_t nextInput_ = 0, nextNetwork_ = 0;
    std::map<std::string, Value> recorded_;
    std::map<int, Vector2> lastPointer_;  // per finger
    struct SteerState {
        size_t waypoint = 0;
        bool done = false, active = false, braking = false;
        // Walking round what blocks the way, as a player would: no progress for a second, then a
        // sidestep for most of one (to alternating sides).
        float closest = 1e30f;
        std::optional<Vector3> lastTarget;  // a marker hidden for a moment is followed where it was
        int lastProgress = 0, sidestepUntil = -1, sidesteps = 0;
    };
    std::vector<SteerState> steerState_;
    void Look(const SteerStep& s, SteerState& st);
    std::vector<char> checkFailed_;
    // A key-when step: the frame the stick was let go (-1: not now) and the steering it stopped, the
    // frame the key went down (-1: not yet).
    struct KeyWhenState {
        int letGo = -1, pressed = -1;
        bool failed = false;
        std::vector<size_t> stopped;
    };
    static constexpr int kLetGoFrames = 15;  // a quarter second at rest before the press
    std::vector<KeyWhenState> keyWhenState_;
    std::vector<std::string> failures_;
    int checksRun_ = 0, shotsTaken_ = 0, shotsSkipped_ = 0, rulesPassed_ = 0;
};

}  // namespace engine::play
