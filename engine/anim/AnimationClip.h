#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Messages.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// A named operation called on the animator's object when playback passes `time`.
struct AnimationEvent {
    float time = 0;  // normalised time in the clip, 0..1
    std::string functionName;
    MessageArg argument;
};

// How a clip moves its root. Either constant velocities, or curves of the root's displacement over
// the clip's seconds (then the velocities are ignored).
struct RootMotion {
    Vector3 velocity;         // local units per second (z forward)
    Vector3 angularVelocity;  // degrees per second about this local axis (its length is the rate)
    bool useCurves = false;
    AnimationCurve x, y, z;   // local displacement from the clip start
    AnimationCurve yaw;       // degrees about up from the clip start
};

// An animation as far as a headless engine needs it: its length, whether it loops, its events and
// its root motion. Clips are values; controllers and override controllers hold copies.
struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationEvent> events;  // kept sorted by time by the controller
    RootMotion rootMotion;

    bool HasRootMotion() const;
    // Root displacement and turn from the start of playback to the accumulated normalised time
    // `t` (the integer part counts loops; a one-shot clip holds its end pose after 1).
    Vector3 RootPositionAt(float t, bool looping) const;
    float RootAngleAt(float t, bool looping) const;  // degrees about RootAxis()
    Vector3 RootAxis() const;
};

// Makes a clip playable: a length that is not positive becomes 1 s, event times are clamped to
// 0..1 and sorted, events without a name are dropped; each fix is logged as an error of `owner`.
AnimationClip CheckClip(AnimationClip clip, std::string_view owner);

// The events of `clip` passed while the normalised time went from `prev` to `cur`, in the order
// playback met them (once per loop; at most the last 64 loops). `inclusive`: the playback just
// started at `prev`, so events there count.
void DueClipEvents(const AnimationClip& clip, bool loop, float prev, float cur, bool inclusive,
                   std::vector<const AnimationEvent*>& out);

}  // namespace engine
