#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// A particle effect simulated cheaply: each particle is an age and a lifetime, nothing moves.
// Headless, that is enough to tell whether an effect plays, how many particles live and when it
// ends; the window draws `ParticleCount()` sprites of the start size and colour around the object.
// Systems advance after the frame updates, with the scaled (or unscaled) frame time times the
// simulation speed. Negative or non-number lifetimes, speeds, sizes and rates are refused (logged).
class ParticleSystem : public Behaviour {
public:
    struct Burst {
        float time = 0;  // seconds into each cycle
        int count = 0;
    };

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& other);

    // Main module.
    float Duration() const { return duration_; }
    bool SetDuration(float seconds);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    float StartDelay() const { return startDelay_; }
    bool SetStartDelay(float seconds);
    float StartLifetime() const { return startLifetime_; }
    bool SetStartLifetime(float seconds);
    float StartSpeed() const { return startSpeed_; }
    bool SetStartSpeed(float speed);
    float StartSize() const { return startSize_; }
    bool SetStartSize(float size);
    const Color& StartColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    int MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count);
    float SimulationSpeed() const { return simulationSpeed_; }
    bool SetSimulationSpeed(float speed);
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    bool UseUnscaledTime() const { return unscaledTime_; }
    void SetUseUnscaledTime(bool on) { unscaledTime_ = on; }

    // Emission module.
    bool EmissionEnabled() const { return emissionEnabled_; }
    void SetEmissionEnabled(bool on) { emissionEnabled_ = on; }
    float RateOverTime() const { return rateOverTime_; }
    bool SetRateOverTime(float perSecond);
    const std::vector<Burst>& Bursts() const { return bursts_; }
    void SetBursts(std::vector<Burst> bursts) { bursts_ = std::move(bursts); }

    // Control; `withChildren` also acts on the systems below this object.
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits `count` particles now (also while stopped), up to the maximum.
    void Emit(int count);
    // Advances by `seconds` at once (restart: from the start, cleared); leaves the system paused.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);

    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsEmitting() const { return playing_ && !paused_ && !stopped_; }
    bool IsPaused() const { return paused_; }
    bool IsStopped() const { return !playing_ && !paused_ && ages_.empty(); }
    // Emitting, or some particle still alive (here or, with children, below).
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(ages_.size()); }
    // Seconds into the current cycle.
    float Time() const { return cycleTime_; }
    // Particles emitted since the last Play/Clear (all of them, dead ones too).
    long long EmittedCount() const { return emitted_; }

    void OnEnable() override;
    void OnDisable() override;

    // ---- engine use ----
    void Step(float seconds);

private:
    template <class F> void ForTree(bool withChildren, F f);
    bool Refused(float value, const char* what) const;
    void EmitInternal(int count);

    float duration_ = 5.0f;
    bool loop_ = true;
    float startDelay_ = 0.0f;
    float startLifetime_ = 5.0f;
    float startSpeed_ = 5.0f;
    float startSize_ = 1.0f;
    Color startColor_ = Color::White();
    int maxParticles_ = 1000;
    float simulationSpeed_ = 1.0f;
    bool playOnAwake_ = true;
    bool unscaledTime_ = false;
    bool emissionEnabled_ = true;
    float rateOverTime_ = 10.0f;
    std::vector<Burst> bursts_;

    bool playing_ = false;
    bool paused_ = false;
    bool stopped_ = false;  // no longer emitting; the live particles run out
    float delayLeft_ = 0.0f;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    long long emitted_ = 0;
    std::vector<float> ages_;       // seconds lived
    std::vector<float> lifetimes_;  // seconds to live
};

}  // namespace engine
