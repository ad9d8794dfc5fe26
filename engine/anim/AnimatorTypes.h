#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The id of a parameter, state, tag or layer name: 32-bit FNV-1a of its UTF-8 bytes. Computed once
// and kept (`static const int kForward = AnimatorHash("Forward");`); equal names give equal ids.
constexpr int AnimatorHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

// When an animator advances: after the frame updates with the scaled frame time, in each physics
// step with the fixed step, or after the frame updates with the unscaled frame time (menus in pause).
enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };

enum class TransitionInterruptionSource { None, Source, Destination, SourceThenDestination, DestinationThenSource };

enum class DurationUnit { Fixed, Normalized };

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
enum class AvatarIKHint { LeftKnee, RightKnee, LeftElbow, RightElbow };

// The state a layer plays (or blends into). A default-constructed info (all zero) means "none".
struct AnimatorStateInfo {
    static constexpr int kMaxTags = 4;

    int fullPathHash = 0;   // "Layer.SubMachine.State"
    int shortNameHash = 0;  // "State"
    int tagHash = 0;        // the first tag
    std::array<int, kMaxTags> tagHashes{};
    int tagCount = 0;
    // Accumulated: the integer part counts completed loops; a finished one-shot state reads >= 1.
    float normalizedTime = 0;
    float length = 0;           // seconds of one cycle
    float speed = 0;            // the state's own speed
    float speedMultiplier = 1;  // the value of its speed parameter (1 without one)
    bool loop = false;

    bool IsName(std::string_view name) const {
        int h = AnimatorHash(name);
        return h != 0 && (h == fullPathHash || h == shortNameHash);
    }
    bool IsTag(std::string_view tag) const {
        int h = AnimatorHash(tag);
        for (int i = 0; i < tagCount; ++i)
            if (tagHashes[i] == h) return true;
        return false;
    }
};

// The transition a layer is running; all zero when none runs.
struct AnimatorTransitionInfo {
    int fullPathHash = 0;   // "SourceFullPath -> DestinationFullPath"
    int nameHash = 0;       // "SourceName -> DestinationName"
    int userNameHash = 0;   // the transition's own name (empty for cross-fades)
    float normalizedTime = 0;  // progress 0..1
    float duration = 0;
    DurationUnit durationUnit = DurationUnit::Fixed;
    bool anyState = false;

    bool IsName(std::string_view name) const {
        int h = AnimatorHash(name);
        return h == fullPathHash || h == nameHash;
    }
    bool IsUserName(std::string_view name) const { return AnimatorHash(name) == userNameHash; }
};

// A clip that contributes to a layer, with its blend weight (cross-fades give two).
struct AnimatorClipInfo {
    std::string clipName;
    float length = 0;
    float weight = 0;
};

}  // namespace engine
