/*
 * Simulates effects as two parallel arrays, ages and lifetimes, with no positions. Once a frame,
 * after the updates, the stepper hands each enabled system its frame time; Step then ages the
 * particles, uses up the start delay and emits from the rate and the bursts. Three flags steer
 * this: stopped ends emission while playing stays set until the last particle has died, and paused
 * freezes everything. The control methods change these flags for one system or its tree, and new
 * particles enter through EmitInternal, which enforces the maximum.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/EnabledSet.h"

namespace engine {

// Steps every enabled system once a frame, after the updates (so a Play in Update counts from
// this frame's end).
struct ParticleStepper : WorldModule {
    void OnPhase(FramePhase phase) override {
        if (phase != FramePhase::AfterUpdate) return;
        auto* set = EnabledSet<ParticleSystem>::Find();
        if (!set) return;
        const TimeState& t = World::Current().Time();
        for (const Ref<ParticleSystem>& ref : set->Items()) {
            ParticleSystem* p = ref.Get();
            if (!p || p->IsDestroying() || !p->IsActiveAndEnabled()) continue;
            p->Step(p->UseUnscaledTime() ? t.unscaledDeltaTime : t.deltaTime);
        }
    }
};

// Copies the settings but no run state: a copy starts without particles and with cleared flags
// until its own OnEnable or a Play call starts it. A new setting must be added to this list too,
// or copies fall back to its default.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Behaviour(o), duration_(o.duration_), loop_(o.loop_), startDelay_(o.startDelay_),
      startLifetime_(o.startLifetime_), startSpeed_(o.startSpeed_), startSize_(o.startSize_),
      startColor_(o.startColor_), maxParticles_(o.maxParticles_), simulationSpeed_(o.simulationSpeed_),
      playOnAwake_(o.playOnAwake_), unscaledTime_(o.unscaledTime_), emissionEnabled_(o.emissionEnabled_),
      rateOverTime_(o.rateOverTime_), bursts_(o.bursts_) {}

// True means the value was bad and has been logged. NaN and infinity fail isfinite, so setters
// that return on true keep their old value.
bool ParticleSystem::Refused(float value, const char* what) const {
    if (std::isfinite(value) && value >= 0.0f) return false;
    Log::Error("ParticleSystem '" + Name() + "': " + what + " " + std::to_string(value) +
               " refused (must be a number of at least 0)");
    return true;
}

#define GAME_PARTICLE_SETTER(Fn, field, what) \
    bool ParticleSystem::Fn(float v) {        \
        if (Refused(v, what)) return false;   \
        field = v;                            \
        return true;                          \
    }
GAME_PARTICLE_SETTER(SetStartDelay, startDelay_, "start delay")
GAME_PARTICLE_SETTER(SetStartLifetime, startLifetime_, "start lifetime")
GAME_PARTICLE_SETTER(SetStartSpeed, startSpeed_, "start speed")
GAME_PARTICLE_SETTER(SetStartSize, startSize_, "start size")
GAME_PARTICLE_SETTER(SetSimulationSpeed, simulationSpeed_, "simulation speed")
GAME_PARTICLE_SETTER(SetRateOverTime, rateOverTime_, "emission rate")
#undef GAME_PARTICLE_SETTER

bool ParticleSystem::SetDuration(float v) {
    if (Refused(v, "duration")) return false;
    // The floor keeps the emission loop in Step finite: with a duration of 0 a looping system
    // would cover 0 seconds per pass and never use up dt.
    duration_ = std::max(v, 0.05f);
    return true;
}

void ParticleSystem::SetMaxParticles(int count) {
    maxParticles_ = std::max(count, 0);
    if (ParticleCount() > maxParticles_) {
        // New particles are appended and Step keeps their order, so cutting the end drops the
        // youngest. Both arrays must always have the same length.
        ages_.resize(static_cast<size_t>(maxParticles_));
        lifetimes_.resize(static_cast<size_t>(maxParticles_));
    }
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        // A paused system only resumes; its cycle, delay and emission debt go on from where they
        // were.
        if (p.paused_) {
            p.paused_ = false;
            return;
        }
        // Playing again while still emitting changes nothing, but a stopped system whose particles
        // are running out starts a new cycle and keeps those particles.
        if (p.playing_ && !p.stopped_) return;
        p.playing_ = true;
        p.stopped_ = false;
        p.cycleTime_ = 0;
        p.emitDebt_ = 0;
        p.delayLeft_ = p.startDelay_;
        p.emitted_ = 0;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.playing_ || !p.ages_.empty()) p.paused_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& p) {
        p.stopped_ = true;
        p.paused_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
            p.ages_.clear();
            p.lifetimes_.clear();
            p.playing_ = false;
        } else if (p.ages_.empty()) {
            // With live particles left, playing stays set and Step clears it once the last one has
            // expired.
            p.playing_ = false;
        }
    });
}

// Leaves the flags alone, so a playing system goes on emitting after its particles are removed.
void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        p.ages_.clear();
        p.lifetimes_.clear();
    });
}

void ParticleSystem::EmitInternal(int count) {
    const int room = maxParticles_ - ParticleCount();
    // What does not fit under the maximum is dropped, not saved for later: with 995 of 1000 alive,
    // a request for 20 adds 5.
    const int n = std::min(std::max(count, 0), std::max(room, 0));
    ages_.insert(ages_.end(), static_cast<size_t>(n), 0.0f);
    // The lifetime is fixed at emission, so a later SetStartLifetime affects new particles only.
    lifetimes_.insert(lifetimes_.end(), static_cast<size_t>(n), startLifetime_);
    emitted_ += n;
}

void ParticleSystem::Emit(int count) { EmitInternal(count); }

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart) {
    if (Refused(seconds, "simulate time")) return;
    ForTree(withChildren, [&](ParticleSystem& p) {
        if (restart) {
            p.ages_.clear();
            p.lifetimes_.clear();
            p.playing_ = false;
            p.paused_ = false;
        }
        // Step does nothing while paused, so this also lifts the pause left by an earlier
        // Simulate. ForTree visits the children already, hence false.
        p.Play(false);
        // Whole steps keep emission and ageing close to what frames would give.
        const float step = 1.0f / 60.0f;
        float left = seconds;
        while (left > 0.0f) {
            // Step multiplies by the simulation speed, so dividing first makes `seconds` effect
            // time: at speed 2 a whole step passes 1/120 and ages particles by 1/60. The floor
            // avoids dividing by zero.
            p.Step(std::min(step, left) / std::max(p.simulationSpeed_, 1e-6f));
            left -= step;
        }
        p.paused_ = true;
    });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem& p) { return (p.playing_ && !p.stopped_) || !p.ages_.empty(); };
    if (!withChildren) return alive(*this);
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true))
        if (alive(*p)) return true;
    return false;
}

void ParticleSystem::Step(float seconds) {
    if (paused_ || seconds <= 0.0f) return;
    float dt = seconds * simulationSpeed_;
    // Ageing: every particle older by dt, the expired ones gone.
    size_t keep = 0;
    // Survivors are moved down over expired ones in place. Ageing comes before emission, so
    // particles emitted in this step start at age 0.
    for (size_t i = 0; i < ages_.size(); ++i) {
        const float age = ages_[i] + dt;
        if (age < lifetimes_[i]) {
            ages_[keep] = age;
            lifetimes_[keep] = lifetimes_[i];
            ++keep;
        }
    }
    ages_.resize(keep);
    lifetimes_.resize(keep);

    if (!playing_) return;
    if (stopped_) {
        if (ages_.empty()) playing_ = false;
        return;
    }
    if (delayLeft_ > 0.0f) {
        // Only the rest of the step emits: with 0.01 s of delay left and a dt of 0.03, emission
        // covers 0.02 s.
        const float used = std::min(delayLeft_, dt);
        delayLeft_ -= used;
        dt -= used;
        if (dt <= 0.0f) return;
    }
    // Emission over the part of the cycle this step covers, wrapping when looping.
    while (dt > 0.0f) {
        const float left = duration_ - cycleTime_;
        const float run = std::min(dt, left);
        if (emissionEnabled_) {
            // The fraction is carried over, so slow rates still emit: 10 per second over 0.05 s
            // steps gives 0.5 each, one particle every second step.
            emitDebt_ += rateOverTime_ * run;
            const int whole = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(whole);
            EmitInternal(whole);
            // The window is half open, so a burst on a step boundary fires once: at 0.5 it is
            // skipped by 0 to 0.5 and fired by 0.5 to 1.
            for (const Burst& b : bursts_)
                if (b.time >= cycleTime_ && b.time < cycleTime_ + run) EmitInternal(b.count);
        }
        cycleTime_ += run;
        dt -= run;
        if (cycleTime_ >= duration_) {
            if (!loop_) {
                // The single cycle is over, but playing stays set while particles live; the next
                // steps only age them.
                stopped_ = true;
                cycleTime_ = duration_;
                if (ages_.empty()) playing_ = false;
                return;
            }
            cycleTime_ = 0;
        }
    }
}

void ParticleSystem::OnEnable() {
    EnabledSet<ParticleSystem>::Of().Add(*this);
    World::Current().Module<ParticleStepper>();
    if (playOnAwake_) Play(false);
}

void ParticleSystem::OnDisable() {
    // Switching an effect off ends it; a pooled effect starts clean when taken again.
    ages_.clear();
    lifetimes_.clear();
    // Cycle time, delay and debt may keep old values here, because Play resets them when neither
    // playing nor paused is set.
    playing_ = paused_ = stopped_ = false;
    if (auto* set = EnabledSet<ParticleSystem>::Find()) set->Remove(*this);
}

}  // namespace engine
