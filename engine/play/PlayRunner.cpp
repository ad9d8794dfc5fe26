/*
 * Plays a script against the running game, one frame at a time. BeforeFrame sends the input that
 * is due and steers; the game then runs its frame; AfterFrame records, checks, traces and takes
 * screenshots, and only then advances the frame number and the clock. The two calls therefore have
 * to enclose each game frame, with Finish after the last one. Whatever goes wrong passes through
 * Fail, and the list it fills decides the result of Finish. Steers, checks and conditional keys
 * keep their progress in separate vectors that share the index of the script's own lists.
 */
#include "engine/play/PlayRunner.h"

#include <cmath>

#include "engine/core/Application.h"

#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/persist/DateTime.h"
#include "engine/persist/WallClock.h"
#include "engine/play/Steering.h"
#include "engine/play/UiElements.h"
#include "engine/ui/EventSystem.h"

namespace engine::play {
namespace {

// Counted in frames: a walk without progress for more than 60 frames sidesteps for 40.
constexpr int kStuckFrames = 60, kSidestepFrames = 40;
constexpr double kStandingKmh = 2;
// Marks a speed probe that gave no number. It is only assigned, never computed, so the exact
// comparison in Steer holds.
constexpr double kNoSpeed = -1e30;
constexpr const char* kLookX = "Horizontal_R";  // the look pad's axes
constexpr const char* kLookY = "Vertical_R";

// Numbers compare by difference, points by distance, and anything else exactly. Bools are kept out
// of the numeric branch, so a tolerance cannot make true equal to 1 or to false.
bool Same(const Value& a, const Value& b, double tolerance) {
    if (auto x = AsNumber(a), y = AsNumber(b); x && y && !std::holds_alternative<bool>(a) && !std::holds_alternative<bool>(b))
        return std::abs(*x - *y) <= tolerance;
    if (auto p = AsPoint(a), q = AsPoint(b); p && q) return (*p - *q).Magnitude() <= tolerance;
    return a == b;
}

}  // namespace

PlayRunner::PlayRunner(Script script, const ProbeRegistry& probes, RunnerOptions options)
    : script_(std::move(script)), probes_(probes), options_(std::move(options)) {
    clockStart_ = WallClock::UtcNowTicks();
    clockNow_ = clockStart_;
    // Installed after clockNow_ has its start value, so the first read already gets a valid time.
    // The lambda holds this, so the runner must stay at its address until the destructor takes the
    // source away.
    WallClock::SetNowSource([this] { return clockNow_.load(); });
    steerState_.resize(script_.steers.size());
    checkFailed_.assign(script_.checks.size(), 0);
    if (options_.applyKeyMap) {
        keyMap_ = KeyMap::Load();
        keyListener_ = InputSystem::Current().AddFrameListener([this] { keyMap_.Apply(); });
    }
}

// Both callbacks point into this object and must not outlive it. The listener is removed only if
// the World and the input system still exist, as either may be gone before the runner.
PlayRunner::~PlayRunner() {
    WallClock::SetNowSource({});
    if (keyListener_ && World::Exists())
        if (InputSystem* in = InputSystem::Find()) in->RemoveFrameListener(keyListener_);
}

// Flushed at once, so the line is out even if the game dies later in the run. The growth of
// failures_ is also how AfterFrame learns that a check failed.
void PlayRunner::Fail(std::string line) {
    std::fprintf(options_.out, "FAIL %s\n", line.c_str());
    std::fflush(options_.out);
    failures_.push_back(std::move(line));
}

void PlayRunner::Inject(const InputStep& in) {
    const bool down = in.phase == InputStep::Phase::Down;
    switch (in.kind) {
        case InputStep::Kind::Key: Input::SetKey(in.key, down); break;
        case InputStep::Kind::Button:
            if (down) VirtualInput::SetButtonDown(in.name);
            else VirtualInput::SetButtonUp(in.name);
            break;
        case InputStep::Kind::Axis: VirtualInput::SetAxis(in.name, in.value); break;
        case InputStep::Kind::Pointer: {
            // A named element starts from the finger's last position, which stays in use when the
            // element has vanished by the time of the release.
            Vector2 at = in.name.empty() ? in.at : lastPointer_[in.finger];
            if (!in.name.empty()) {
                std::optional<Rect> r = ElementRect(in.name);
                if (r) {
                    // The offset is a share of the size, measured from the centre: x 100, width 40
                    // and offset 0.25 give 130.
                    at = Vector2(r->x + r->width * (0.5f + in.offset.x), r->y + r->height * (0.5f + in.offset.y));
                } else if (in.phase != InputStep::Phase::Up) {
                    // A release goes where the press went; only a press or move on nothing is a fault.
                    Fail("pointer at frame " + std::to_string(frame_) + ": element '" + in.name + "' is missing or hidden");
                    // Leaves before lastPointer_ is written, so a failed press sends nothing and
                    // does not move the finger's remembered position.
                    return;
                }
                // What a finger there would press: the element or something of its own, not a cover.
                if (r && down) {
                    GameObject* top = EventSystem::Current().RaycastTop(at);
                    GameObject* element = FindElement(in.name);
                    bool own = false;
                    // Climbs from the object that was hit, so a press landing on a button's child
                    // still counts as the button's own. A covered element is reported, but the
                    // pointer input is sent all the same.
                    for (Transform* t = top ? &top->transform() : nullptr; t && !own; t = t->Parent()) own = &t->gameObject() == element;
                    if (!own)
                        Fail("pointer at frame " + std::to_string(frame_) + ": '" + in.name + "' at " + Describe(Value(Vector3(at.x, at.y, 0))) +
                             " is covered by " + (top ? "'" + top->Name() + "'" : std::string("nothing that takes pointers")));
                }
            }
            lastPointer_[in.finger] = at;
            const TouchPhase phase = down ? TouchPhase::Began : in.phase == InputStep::Phase::Up ? TouchPhase::Ended : TouchPhase::Moved;
            if (in.finger > 0) {
                Input::InjectTouch(in.finger, phase, at);
                break;
            }
            // The mouse as the window feeds it: the pointer, touch 0 while the cursor is free, the button.
            Input::SetMousePosition(at);
            const bool free = !Cursor::IsLocked();
            // A move becomes a touch only while the button is held, otherwise it is mere hovering.
            // This reads the button before the next line changes it; with a locked cursor no touch
            // is sent at all.
            if (free && (phase != TouchPhase::Moved || Input::GetMouseButton(0))) Input::InjectTouch(0, phase, at);
            if (phase != TouchPhase::Moved) Input::SetMouseButton(0, down);
            break;
        }
    }
}

// A fixed point wins over a recorded name, and that over a probe. A name not recorded yet gives
// none.
std::optional<Vector3> PlayRunner::PointOf(const PointSource& p) const {
    if (p.point) return p.point;
    if (!p.recorded.empty()) {
        auto it = recorded_.find(p.recorded);
        return it == recorded_.end() ? std::nullopt : AsPoint(it->second);
    }
    return AsPoint(probes_.Read(p.probe));
}

// Every running steer writes its axes each frame, so when two that use the same axes overlap, the
// later one in the script wins. One that is done is skipped, whether it arrived, ran out of time
// or was halted by PressKeysWhen.
void PlayRunner::Steer() {
    for (size_t i = 0; i < script_.steers.size(); ++i) {
        const SteerStep& s = script_.steers[i];
        SteerState& st = steerState_[i];
        if (st.done || frame_ < s.from) continue;
        const bool drive = s.mode == SteerStep::Mode::Drive;
        if (s.mode == SteerStep::Mode::Look) {
            Look(s, st);
            continue;
        }
        // Steer writes nothing for a finished step, so the axes and Sprint must be let go here or
        // the last values would stay in force.
        auto release = [&] {
            VirtualInput::SetAxis("Horizontal", 0);
            VirtualInput::SetAxis("Vertical", 0);
            if (s.sprint) VirtualInput::SetButtonUp("Sprint");
            st.done = true;
        };
        auto self = AsPoint(probes_.Read(s.self));
        auto facing = AsPoint(probes_.Read(s.facing));
        // Keeps the last known point, so a target that disappears for some frames is still steered
        // towards.
        auto targetOf = [&](size_t w) {
            std::optional<Vector3> t = PointOf(s.via[w]);
            if (t) st.lastTarget = t;
            return t ? t : st.lastTarget;
        };
        std::optional<Vector3> target = targetOf(st.waypoint);
        // Waypoints reached on the way are passed at once.
        while (self && target && st.waypoint + 1 < s.via.size() && FlatDistance(*self, *target) <= s.arrive) {
            // Forgets the old waypoint's point, or a next waypoint that has none yet would be
            // replaced by the one just reached.
            st.lastTarget.reset();
            target = targetOf(++st.waypoint);
            // The closest distance belongs to the old waypoint; kept, it would make a longer way
            // to the next one look like no progress.
            st.closest = 1e30f, st.lastProgress = frame_;
        }
        const bool last = st.waypoint + 1 == s.via.size();
        const double speedNow = drive ? AsNumber(probes_.Read(s.speed)).value_or(kNoSpeed) : kNoSpeed;
        const bool hasSpeed = speedNow != kNoSpeed;
        // Once braking has begun it goes on even if the car rolls out of the arrival radius.
        // Without a usable speed, arriving ends the step at once.
        if (self && target && last && (st.braking || FlatDistance(*self, *target) <= s.arrive)) {
            // A car is braked to a stand first (the brake reverses once it stands).
            if (drive && hasSpeed && std::abs(speedNow) > kStandingKmh) {
                st.braking = true;
                VirtualInput::SetAxis("Horizontal", 0);
                // Full stick against the motion: 30 km/h gives -1, -30 gives 1. At 2 km/h or less
                // the car counts as standing and the step ends.
                VirtualInput::SetAxis("Vertical", speedNow > 0 ? -1.0f : 1.0f);
                // At the deadline a car that is still moving falls through to the failure below
                // instead of braking on.
                if (frame_ < s.to) continue;
            } else {
                release();
                continue;
            }
        }
        // Arrival is tested first, so reaching the last waypoint on the deadline frame itself
        // still passes.
        if (frame_ >= s.to) {
            std::string where = st.braking && hasSpeed ? "still moving at " + Describe(Value(speedNow)) + " km/h"
                                : !self ? s.self + " is none" : !target ? "waypoint " + std::to_string(st.waypoint + 1) + " is none"
                                                                       : Describe(Value(FlatDistance(*self, *target))) + " m from waypoint " +
                                                                             std::to_string(st.waypoint + 1) + " " + Describe(Value(*target));
            Fail("steer '" + s.name + "' at frame " + std::to_string(s.to) + ": " + where + ", want within " +
                 Describe(Value(static_cast<double>(s.arrive))) + " m (" + s.self + " " + (self ? Describe(Value(*self)) : "none") + ")");
            release();
            continue;
        }
        // Stays at zero when the position, target or facing is missing, so the player waits
        // instead of keeping the last direction.
        Vector2 axes(0, 0);
        if (self && target && facing) {
            axes = drive ? DriveAxes(*self, *target, *facing) : WalkAxes(*self, *target, *facing);
            // Above the limit only the throttle is dropped; the car coasts and still turns.
            if (drive && hasSpeed && speedNow > s.maxSpeed) axes.y = 0;
            const float d = FlatDistance(*self, *target);
            // Progress means coming more than 0.5 closer than ever before on this waypoint: after
            // 10, a distance of 9.6 does not count but 9.4 does. Small jitter against a wall thus
            // still reads as stuck.
            if (d < st.closest - 0.5f) st.closest = d, st.lastProgress = frame_;
            if (!drive && st.sidestepUntil < frame_ && frame_ - st.lastProgress > kStuckFrames) {
                st.sidestepUntil = frame_ + kSidestepFrames;
                // Set to the end of the sidestep so that its own frames do not count as stuck. One
                // begun at frame 100 lasts to 140, and without progress the next starts at 201.
                st.lastProgress = frame_ + kSidestepFrames;
                ++st.sidesteps;
            }
            if (!drive && frame_ <= st.sidestepUntil) {
                // The side alternates with each attempt: a forward stick (0, 1) becomes (1, 0) the
                // first time and (-1, 0) the second.
                const float side = st.sidesteps % 2 ? 1.0f : -1.0f;  // the stick turned a quarter
                axes = Vector2(axes.y * side, -axes.x * side);
            }
        }
        VirtualInput::SetAxis("Horizontal", axes.x);
        VirtualInput::SetAxis("Vertical", axes.y);
        if (!st.active) st.lastProgress = frame_;
        if (s.sprint && !st.active) VirtualInput::SetButtonDown("Sprint");
        st.active = true;
    }
}

// Follows the last point of via until the deadline. Looking has no arrival and reports no failure,
// and it uses its own pair of axes, so it can run beside a walk.
void PlayRunner::Look(const SteerStep& s, SteerState& st) {
    if (frame_ >= s.to) {
        VirtualInput::SetAxis(kLookX, 0);
        VirtualInput::SetAxis(kLookY, 0);
        st.done = true;
        return;
    }
    auto self = AsPoint(probes_.Read(s.self));
    auto facing = AsPoint(probes_.Read(s.facing));
    std::optional<Vector3> target = PointOf(s.via.back());
    if (target) st.lastTarget = target;
    else target = st.lastTarget;
    // The height raises the aim above the target's own point. If any of the three points is
    // missing, the look stick is centred.
    const Vector2 axes = self && facing && target ? LookAxes(*self, *target + Vector3(0, s.height, 0), *facing) : Vector2(0, 0);
    VirtualInput::SetAxis(kLookX, axes.x);
    VirtualInput::SetAxis(kLookY, axes.y);
    st.active = true;
}

// Both lists must be sorted by frame, because each loop stops at the first entry still to come.
// Entries for the same frame are all sent, in script order.
void PlayRunner::BeforeFrame() {
    while (nextInput_ < script_.inputs.size() && script_.inputs[nextInput_].frame <= frame_) Inject(script_.inputs[nextInput_++]);
    while (nextNetwork_ < script_.network.size() && script_.network[nextNetwork_].frame <= frame_)
        Application::SetInternetReachability(script_.network[nextNetwork_++].reachable ? Application::Reachability::ViaLocalArea
                                                                                       : Application::Reachability::NotReachable);
    // Has to run before Steer: a walk it halts is then skipped in this same frame and cannot
    // overwrite the stick that was just centred.
    PressKeysWhen();
    Steer();
}

bool PlayRunner::Resolve(const Operand& op, Value& out, std::string& why) const {
    if (op.recorded.empty()) {
        out = op.literal;
        return true;
    }
    auto it = recorded_.find(op.recorded);
    if (it == recorded_.end()) {
        why = "$" + op.recorded + " was never recorded";
        return false;
    }
    out = it->second;
    return true;
}

// Gives the first expectation that is not met, as text for "want", or empty when all hold. shown
// is filled either way. A recorded name that does not exist counts as unmet.
std::string PlayRunner::Unmet(const std::string& probe, const Expect& e, std::string& shown) const {
    Value v = probes_.Read(probe);
    shown = probe + " = " + Describe(v);
    std::string why;
    Value other;
    if (e.distanceFrom) {
        if (!Resolve(*e.distanceFrom, other, why)) return why;
        auto p = AsPoint(v), q = AsPoint(other);
        auto a = AsNumber(v), b = AsNumber(other);
        // From here on the distance replaces the value, so the tests below judge it: (0, 0, 0) and
        // (3, 0, 4) become 5, which a max of 4 rejects.
        if (p && q) v = static_cast<double>((*p - *q).Magnitude());
        else if (a && b) v = std::abs(*a - *b);
        else return "two points or two numbers to measure between, not " + Describe(other);
        shown += ", " + Describe(v) + " from " + Describe(other);
    }
    if (e.notNone && IsNone(v)) return "a value";
    if (e.equals) {
        if (!Resolve(*e.equals, other, why)) return why;
        if (!Same(v, other, e.tolerance)) return Describe(other);
    }
    if (e.notEquals) {
        if (!Resolve(*e.notEquals, other, why)) return why;
        if (Same(v, other, e.tolerance)) return "not " + Describe(other);
    }
    if (e.min || e.max) {
        auto n = AsNumber(v);
        std::string range = (e.min ? "at least " + Describe(Value(*e.min)) : std::string()) + (e.min && e.max ? " and " : "") +
                            (e.max ? "at most " + Describe(Value(*e.max)) : std::string());
        // A value that is not a number fails any range.
        if (!n || (e.min && *n < *e.min) || (e.max && *n > *e.max)) return range;
    }
    if (e.contains) {
        auto* s = std::get_if<std::string>(&v);
        if (!s || s->find(*e.contains) == std::string::npos) return "a text containing \"" + *e.contains + "\"";
    }
    return {};
}

void PlayRunner::Check(CheckStep& c) {
    ++checksRun_;
    std::string shown, want = Unmet(c.probe, c.expect, shown);
    if (!want.empty()) Fail("check '" + c.name + "' at frame " + std::to_string(frame_) + ": " + shown + ", want " + want);
}

// Each key waits for its condition, lets walking steers go, waits kLetGoFrames, judges the
// condition again, and then presses and later releases. If the condition is gone by then it
// returns to waiting; if the time runs out while it waits, it fails once.
void PlayRunner::PressKeysWhen() {
    // Grows the list on the first call; afterwards the size is unchanged and the states are kept.
    keyWhenState_.resize(script_.keyWhens.size());
    for (size_t i = 0; i < script_.keyWhens.size(); ++i) {
        const KeyWhenStep& k = script_.keyWhens[i];
        KeyWhenState& w = keyWhenState_[i];
        InputStep key;
        key.frame = frame_, key.kind = InputStep::Kind::Key, key.key = k.key;
        if (w.pressed >= 0) {
            key.phase = InputStep::Phase::Up;
            // Pressed at frame 100 with hold 5, the key goes up at 105. The equality sends the
            // release once, as this runs once per frame.
            if (frame_ == w.pressed + k.hold) Inject(key);
            continue;
        }
        if (w.failed || frame_ < k.from) continue;
        if (!k.after.empty()) {
            bool arrived = false;
            for (size_t j = 0; j < script_.steers.size(); ++j)
                if (script_.steers[j].name == k.after) arrived = arrived || steerState_[j].done;
            // Until the named steer is done the condition is not looked at. From the deadline on
            // it is judged anyway, so that the failure below can be reported.
            if (!arrived && frame_ < k.to) continue;
        }
        // The condition is judged on what the previous frame left, as a player sees it.
        std::string shown, want = Unmet(k.probe, k.expect, shown);
        // A stop that began before the deadline gets its second look even when that falls after
        // it.
        if (w.letGo >= 0 && frame_ >= w.letGo + kLetGoFrames) {
            // Still true once the stick is at rest: pressed. Gone meanwhile: the walk goes on.
            if (want.empty()) {
                w.pressed = frame_;
                Inject(key);
                continue;
            }
            // Only the walks this key halted are set going again, not steers that had finished by
            // themselves.
            for (size_t j : w.stopped) steerState_[j].done = false;
            w.stopped.clear();
            w.letGo = -1;
        } else if (w.letGo < 0 && want.empty() && frame_ < k.to) {
            // A player stops to press: walking steering still running lets go of the stick first.
            w.letGo = frame_;
            for (size_t j = 0; j < script_.steers.size(); ++j) {
                SteerState& st = steerState_[j];
                // Only walks that have already begun to steer are halted; driving and looking go
                // on.
                if (st.done || !st.active || script_.steers[j].mode != SteerStep::Mode::Walk) continue;
                VirtualInput::SetAxis("Horizontal", 0);
                VirtualInput::SetAxis("Vertical", 0);
                if (script_.steers[j].sprint) VirtualInput::SetButtonUp("Sprint");
                // Borrows the done flag to pause the walk. If the key is then pressed, the flag
                // stays set, so the walk is over and is not judged at its own deadline.
                st.done = true;
                w.stopped.push_back(j);
            }
        }
        // Not reported while a stop is pending, since the key may still be pressed. When the
        // second look finds the condition gone after the deadline, the failure comes in that same
        // frame.
        if (w.letGo < 0 && frame_ >= k.to) {
            w.failed = true;
            Fail("key '" + k.keyName + "' by frame " + std::to_string(k.to) + ": " + shown + ", want " + want);
        }
    }
}

// Without a capture function the shot is only counted as skipped, which is no failure. A picture
// that could not be taken is one, and its rules are then not applied.
void PlayRunner::Shoot(const ShotStep& shot) {
    if (!options_.capture) {
        ++shotsSkipped_;
        return;
    }
    const std::string path = options_.shotFolder + "/" + shot.file;
    std::optional<Pixels> picture = options_.capture(path);
    if (!picture) {
        Fail("screenshot " + shot.file + " at frame " + std::to_string(frame_) + ": could not be taken or written to " + path);
        return;
    }
    ++shotsTaken_;
    RuleContext ctx;
    ctx.probe = [this](std::string_view name) { return probes_.Read(name); };
    ctx.element = [](std::string_view name) { return ElementRect(name); };
    // A broken rule does not stop the others, so one picture can add several failures.
    for (const ImageRule& rule : shot.rules) {
        std::string broken = ApplyImageRule(rule, *picture, ctx);
        if (broken.empty()) ++rulesPassed_;
        else Fail("screenshot " + shot.file + " rule " + rule.rule + " at frame " + std::to_string(frame_) + ": " + broken);
    }
}

void PlayRunner::AfterFrame() {
    if (options_.applyKeyMap && keyMap_.CursorLockKey() != KeyCode::None && Input::GetKeyDown(keyMap_.CursorLockKey()))
        Cursor::SetLockState(Cursor::IsLocked() ? CursorLockMode::None : CursorLockMode::Locked);
    // Records come before checks and screenshots, so both can already use a value recorded in this
    // frame.
    for (const RecordStep& r : script_.records)
        if (r.frame == frame_) recorded_[r.as] = probes_.Read(r.probe);
    for (size_t i = 0; i < script_.checks.size(); ++i) {
        CheckStep& c = script_.checks[i];
        // Both ends of the range are included. A check that has failed is not run again.
        if (checkFailed_[i] || frame_ < c.from || frame_ > c.to) continue;
        const size_t before = failures_.size();
        Check(c);
        checkFailed_[i] = failures_.size() > before;  // a range check reports its first failing frame only
    }
    for (const TraceStep& t : script_.traces) {
        // Counted from the first frame of the range: from 10 with every 5 traces 10, 15, 20. every
        // must not be 0.
        if (frame_ < t.from || frame_ > t.to || (frame_ - t.from) % t.every != 0) continue;
        std::string line = "trace frame " + std::to_string(frame_) + ":";
        for (const std::string& p : t.probes) line += " " + p + "=" + Describe(probes_.Read(p));
        std::fprintf(options_.out, "%s\n", line.c_str());
    }
    for (const ShotStep& shot : script_.shots)
        if (shot.frame == frame_) Shoot(shot);
    // Comes after all the steps above, which still belong to the frame just played.
    ++frame_;
    // From the frame count, not a sum of steps: no rounding piles up over a long run.
    clockNow_ = clockStart_ + std::llround(static_cast<double>(frame_) * script_.frameTime * DateTime::TicksPerSecond);
    // Steering still running at the end is judged at its deadline, which is inside the script.
}

// Gives 0 when nothing failed, else 1. A check over ten frames adds up to ten to the checks run,
// and the failed count includes steering, keys, pointers and screenshots, so it can exceed the
// number of checks.
int PlayRunner::Finish() {
    std::string shots = options_.capture ? std::to_string(shotsTaken_) + " screenshots, " + std::to_string(rulesPassed_) + " rules held"
                                         : std::to_string(shotsSkipped_) + " screenshots skipped (headless)";
    std::fprintf(options_.out, "%s '%s': %d frames, %d checks, %zu failed, %s\n", failures_.empty() ? "PASS" : "FAILED",
                 script_.name.c_str(), frame_, checksRun_, failures_.size(), shots.c_str());
    std::fflush(options_.out);
    return failures_.empty() ? 0 : 1;
}

}  // namespace engine::play
