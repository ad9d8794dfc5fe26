/*
 * Checks clip data, computes root motion at a given normalised time, and finds the events passed
 * between two times. CheckClip comes first: the event search relies on its sorted times within
 * 0..1, and callers can divide by the length it leaves positive. Looping times accumulate, with
 * the whole part counting loops and the fraction giving the place in the current one.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Splits an accumulated normalised time into whole loops and the clip seconds into the current one.
void SplitTime(float t, bool looping, float length, float& loops, float& seconds) {
    if (!looping) {
        loops = 0;
        seconds = Mathf::Clamp01(t) * length;
        return;
    }
    // Time 2.25 in a 2 s clip gives 2 loops and 0.5 s. Floor also suits reverse play: -0.25 gives
    // -1 loop and 1.5 s, so the seconds stay inside the clip.
    loops = std::floor(t);
    seconds = (t - loops) * length;
}

}  // namespace

bool AnimationClip::HasRootMotion() const {
    const RootMotion& m = rootMotion;
    // useCurves picks the single source of motion; velocities are ignored while it is set.
    if (m.useCurves) return m.x.Length() > 0 || m.y.Length() > 0 || m.z.Length() > 0 || m.yaw.Length() > 0;
    return m.velocity.SqrMagnitude() > 0 || m.angularVelocity.SqrMagnitude() > 0;
}

Vector3 AnimationClip::RootPositionAt(float t, bool looping) const {
    const RootMotion& m = rootMotion;
    if (!m.useCurves) return m.velocity * ((looping ? t : Mathf::Clamp01(t)) * length);
    auto at = [&](float s) {
        // Measured from the curve's own start, so a curve that begins away from zero adds no
        // offset at time 0.
        return Vector3(m.x.Evaluate(s) - m.x.Evaluate(0), m.y.Evaluate(s) - m.y.Evaluate(0), m.z.Evaluate(s) - m.z.Evaluate(0));
    };
    float loops, seconds;
    SplitTime(t, looping, length, loops, seconds);
    // Whole loops add the full clip's travel: at 3 units a loop, time 2.25 gives 6 plus the travel
    // of the first quarter.
    return at(length) * loops + at(seconds);
}

float AnimationClip::RootAngleAt(float t, bool looping) const {
    const RootMotion& m = rootMotion;
    // With a constant velocity the angle takes its size alone; the turning direction is carried by
    // RootAxis, so the two must be used together.
    if (!m.useCurves) return m.angularVelocity.Magnitude() * (looping ? t : Mathf::Clamp01(t)) * length;
    auto at = [&](float s) { return m.yaw.Evaluate(s) - m.yaw.Evaluate(0); };
    float loops, seconds;
    SplitTime(t, looping, length, loops, seconds);
    return at(length) * loops + at(seconds);
}

Vector3 AnimationClip::RootAxis() const {
    // Curves hold yaw, hence the up axis, which also stands in when there is no angular velocity
    // to normalise.
    if (rootMotion.useCurves || rootMotion.angularVelocity.SqrMagnitude() == 0) return Vector3::Up();
    return rootMotion.angularVelocity.Normalized();
}

AnimationClip CheckClip(AnimationClip clip, std::string_view owner) {
    auto error = [&](const std::string& text) { Log::Error(std::string(owner) + ": clip '" + clip.name + "' " + text); };
    // Written as a negated comparison so that NaN fails it too, as in the event time check below.
    if (!(clip.length > 0) || !std::isfinite(clip.length)) {
        error("has length " + std::to_string(clip.length) + "; 1 s is used");
        clip.length = 1;
    }
    std::vector<AnimationEvent> events;
    for (auto& e : clip.events) {
        if (e.functionName.empty()) {
            error("has an event without a function name; it is ignored");
            continue;
        }
        if (!(e.time >= 0 && e.time <= 1)) {
            error("has event '" + e.functionName + "' at normalised time " + std::to_string(e.time) + ", outside 0..1; it is clamped");
            // NaN and infinities become 0, since a NaN time would break the ordering the sort
            // needs.
            e.time = std::isfinite(e.time) ? Mathf::Clamp01(e.time) : 0.0f;
        }
        events.push_back(std::move(e));
    }
    // Stable, so events at the same time keep the order in which they were listed.
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    clip.events = std::move(events);
    return clip;
}

namespace {
// A frame that skips this many loops fires the events of the last ones only.
constexpr int kMaxLoopsPerUpdate = 64;

}  // namespace

void DueClipEvents(const AnimationClip& clip, bool loop, float prev, float cur, bool inclusive,
                   std::vector<const AnimationEvent*>& out) {
    if (cur == prev && !inclusive) return;
    const auto& events = clip.events;
    const bool forward = cur >= prev;
    // The window leaves out prev and includes cur, so adjoining frames share no event. Times are
    // doubles, so adding a large loop number doesn't round away the event's fraction.
    auto inWindow = [&](double t) {
        if (forward) return (t > prev || (inclusive && t == prev)) && t <= cur;
        return (t < prev || (inclusive && t == prev)) && t >= cur;
    };
    if (!loop) {
        if (forward) {
            for (const auto& e : events)
                if (inWindow(e.time)) out.push_back(&e);
        } else {
            // Played backwards, later events are passed first, so the list is walked from its end.
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (inWindow(it->time)) out.push_back(&*it);
        }
        return;
    }
    double lo = std::floor(std::min(prev, cur)), hi = std::floor(std::max(prev, cur));
    // The loops nearest cur are kept: going from 0.5 to 100.5, lo moves from 0 to 36, while in
    // reverse hi is lowered instead.
    if (hi - lo > kMaxLoopsPerUpdate) {
        if (forward) lo = hi - kMaxLoopsPerUpdate;
        else hi = lo + kMaxLoopsPerUpdate;
    }
    // Counted, not stepped: past 2^53 adding one to a double changes nothing.
    const int loops = static_cast<int>(hi - lo);
    // Both end loops are visited and the window trims them. From 0.9 to 1.1, events at 0.95 and
    // 0.05 fire in that order, as 0.95 in loop 0 and 1.05 in loop 1.
    for (int i = 0; i <= loops; ++i) {
        if (forward) {
            const double k = lo + i;
            for (const auto& e : events)
                if (inWindow(k + e.time)) out.push_back(&e);
        } else {
            const double k = hi - i;
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                if (inWindow(k + it->time)) out.push_back(&*it);
        }
    }
}

}  // namespace engine
