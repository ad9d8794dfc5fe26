#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Transform;
class Material;

enum class Ease {
    Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine, InBack, OutBack, OutBounce, OutElastic,
};
// The eased fraction of t in [0, 1].
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

// A handle to a running tween or sequence. Handles are values; one whose tween ended, was killed
// or lost its target reads as inactive and ignores every call.
class Tween {
public:
    Tween() = default;
    explicit Tween(uint64_t id) : id_(id) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // -1 loops forever; a loop count of n plays the tween n times.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Runs on unscaled time (menus while the game is paused).
    Tween& SetUpdate(bool unscaledTime);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);

    bool IsActive() const;
    bool IsPlaying() const;
    void Pause();
    void Play();
    // Ends the tween; with `complete` it first jumps to the end value and calls its completion.
    void Kill(bool complete = false);
    // Seconds played (after the delay), over all loops.
    float Elapsed() const;
    uint64_t Id() const { return id_; }

protected:
    uint64_t id_ = 0;
};

// Tweens that play one after another (Append) or together (Join, with the last appended), with
// pauses and callbacks between. The sequence owns the tweens put into it.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(uint64_t id) : Tween(id) {}
    Sequence& Append(Tween t);
    Sequence& Join(Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    // Starts `t` at `seconds` into the sequence.
    Sequence& Insert(float seconds, Tween t);
};

// The tween service of the current World: tweens advance after the frame updates with the
// scaled (or unscaled) frame time. A tween whose target object is destroyed ends silently (no
// completion call).
class Tweens {
public:
    static Tween Move(Transform& target, const Vector3& to, float duration);
    static Tween MoveLocal(Transform& target, const Vector3& to, float duration);
    static Tween Rotate(Transform& target, const Quaternion& to, float duration);
    static Tween Scale(Transform& target, const Vector3& to, float duration);
    // The main colour (or alpha) of a material; `owner` ties it to an object's life.
    static Tween Color(std::shared_ptr<Material> material, const engine::Color& to, float duration, Object* owner = nullptr);
    static Tween Fade(std::shared_ptr<Material> material, float alpha, float duration, Object* owner = nullptr);
    // Any float or colour through a getter and setter, ended when `target` (if given) goes.
    static Tween Float(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float duration);
    static Tween ColorOf(Object* target, std::function<engine::Color()> get, std::function<void(const engine::Color&)> set,
                         const engine::Color& to, float duration);
    // Waits, then calls back.
    static Tween DelayedCall(float seconds, std::function<void()> callback, Object* target = nullptr);
    static Sequence NewSequence();

    // Ends every tween on this target (with `complete`: jumping to the end and completing).
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int ActiveCount();
};

}  // namespace engine
