#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace CameraEffects {
// The kinds that can be made by value (Fall is made by class only). Stored in scene data: never
// renumber.
enum class Type : std::int32_t { Explosion = 0, Stomp = 1, Earthquake = 2, Yes = 3, No = 4, FireKick = 5, SprintShake = 6 };
}  // namespace CameraEffects

// A damped spring stepped with semi-implicit Euler. A mass of 0 or less (or not finite) is refused
// with an error: the spring then stays at rest instead of dividing by zero.
class Spring {
public:
    void Setup(float mass, float distance, float springStrength, float damping);
    void AddForce(float force) { velocity += force; }
    float Calculate(float timeStep);
    bool Valid() const { return valid_; }

    float mass = 0;
    float distance = 0;
    float springConstant = 0;
    float damping = 0;
    float acceleration = 0;
    float velocity = 0;
    float springForce = 0;

private:
    bool valid_ = false;
};

// The base of the camera shakes: timing, fades and looping; the kinds move the camera in OnUpdate.
class CameraEffect : public engine::Behaviour {
public:
    enum class FadeState { FadeIn = 0, Full = 1, FadeOut = 2 };

    CameraEffect() = default;

    virtual void Init();
    virtual void OnPlay() {}
    virtual void OnStop() {}
    virtual void OnUpdate() {}

    // Starts (or restarts) the effect; the fades are clamped to [0, Length].
    void Play();
    void Stop();
    // Removes this effect from the manager's list.
    void Delete();
    // The frame step of a playing effect (the manager calls it).
    void PostUpdate();

    bool Playing() const { return playing_; }
    bool Initialized() const { return initialized_; }
    float Timeout() const { return timeout; }
    FadeState CurrentFadeState() const { return fadeState; }
    float FadeInNormalized() const { return fadeInNormalized; }
    float FadeOutNormalized() const { return fadeOutNormalized; }

    bool Loop = false;
    float Length = 1;
    float FadeIn = 0.5f;
    float FadeOut = 0.5f;

    // Effects placed in a scene register themselves with the manager here.
    void Start() override;

protected:
    engine::Camera* Cam() const { return unityCamera.Get(); }
    // Fade factors of a value: 0 -> x over the fade-in, x -> 0 over the fade-out.
    float FadeInFactor(float x) const { return x * fadeInNormalized * fadeInNormalized * (2 - fadeInNormalized); }
    float FadeOutFactor(float x) const {
        const float g = fadeOutNormalized;
        return x * (1 - g) * (1 - g) * (1 + g);
    }
    // x faded by the present state.
    float Faded(float x) const;
    // The rotational step: removes the last offset (degrees) and applies the new one.
    void ApplyRotation(const engine::Vector3& offset, engine::Vector3& last, bool local = false);

    // True inside OnPlay when the effect was still playing (a replay or a loop): the rotational kinds
    // then keep their last offset so the restart removes it instead of leaving it in the view.
    bool Replayed() const { return replayed_; }

    float timeout = 0;
    float timeoutNormalized = 0;
    float fadeInNormalized = 0;
    float fadeOutNormalized = 0;
    FadeState fadeState = FadeState::Full;
    engine::Ref<engine::Camera> unityCamera;

private:
    bool playing_ = false;
    bool initialized_ = false;
    bool replayed_ = false;
};

// A noisy turn of the view (sprinting, earthquakes). The kinds are separate classes so that
// Create<T> finds each one's own component.
class NoiseShake : public CameraEffect {
public:
    float Size = 1;
    float Speed = 10;
    void OnPlay() override {
        if (!Replayed()) diff = engine::Vector3::Zero();
    }
    void OnUpdate() override;
    const engine::Vector3& Offset() const { return diff; }

protected:
    engine::Vector3 diff;
    float size = 0;
};

class SprintShake : public NoiseShake {};
class Earthquake : public NoiseShake {};

// A push along the line toward the blast with a noisy turn.
class ExplosionCFX : public CameraEffect {
public:
    float Mass = 0, Distance = 0, Strength = 0, Damping = 0;
    engine::Vector3 position;
    float Size = 1;
    float Speed = 10;
    void Init() override;
    void OnPlay() override;
    void OnUpdate() override;

private:
    float size = 0;
    Spring posSpring;
    engine::Vector3 v0;
    engine::Vector3 diff;
};

// A vertical bounce.
class Stomp : public CameraEffect {
public:
    float Mass = 0, Distance = 0, Strength = 0, Damping = 0;
    void Init() override;
    void OnPlay() override { spring.Setup(Mass, Distance, Strength, Damping); }
    void OnUpdate() override;

private:
    Spring spring;
};

// The dip of a landing: deeper with the impact speed, at most 2 units (10 units/s and more).
class Fall : public CameraEffect {
public:
    float Mass = 0, Distance = 0, Strength = 0, Damping = 0, Force = 0;
    std::int32_t ForceFrames = 0;
    float ImpactVelocity = 0;
    void Init() override;
    void OnPlay() override;
    void OnUpdate() override;
    float Dip() const { return lastDip_; }

private:
    Spring spring;
    float frameCounter = 0;
    float DistanceMax = 0;
    float lastDip_ = 0;
};

// A nod (Yes: pitch) or a head shake (No: local yaw) that holds the camera at its start position
// until the fade-out hands it back.
class HeadMotion : public CameraEffect {
public:
    float Angle = 1;
    float Speed = 10;
    void OnPlay() override;
    void OnUpdate() override;

protected:
    virtual bool Sideways() const { return false; }
    float diff = 0;
    float size = 0;
    engine::Vector3 origPos;
    engine::Vector3 currPos;
};

class Yes : public HeadMotion {};
class No : public HeadMotion {
protected:
    bool Sideways() const override { return true; }
};

// The kick of a shot: the view tilts up by KickAngle degrees and eases back over Length.
class FireKick : public CameraEffect {
public:
    float KickTime = 0;
    float KickAngle = 0;
    void OnPlay() override;
    void OnUpdate() override;
    float Kick() const { return -diff; }

private:
    float diff = 0;
};
