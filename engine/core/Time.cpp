/*
 * Passes every call on to the current World, looked up anew each time, so no time value is kept
 * here. Most readings come from its TimeState, while real time comes from its clock.
 */
#include "engine/core/Time.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
TimeState& T() { return World::Current().Time(); }
// The time scale survives scene loads and is process-wide, like the engine this stands in for.
}  // namespace

float Time::DeltaTime() { return T().deltaTime; }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float s) {
    // Zero is refused too, and the previous step stays in force.
    if (s <= 0) {
        Log::Error("The fixed time step must be above 0");
        return;
    }
    T().fixedDeltaTime = s;
}
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::SmoothDeltaTime() { return T().smoothDeltaTime; }
float Time::MaximumDeltaTime() { return T().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float s) { T().maximumDeltaTime = s; }
float Time::GameTime() { return static_cast<float>(GameTimeDouble()); }
// With fixedTime 1.00 and time 1.01, a physics-step hook reads 1.00 and other code 1.01.
double Time::GameTimeDouble() { return T().inFixedStep ? T().fixedTime : T().time; }
float Time::FixedTime() { return static_cast<float>(T().fixedTime); }
float Time::UnscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::RealtimeSinceStartup() { return static_cast<float>(World::Current().Clock().Now()); }
// Subtracted as doubles and narrowed last, so a short interval stays precise late in a long run.
float Time::TimeSinceLevelLoad() { return static_cast<float>(T().time - T().levelLoadTime); }
long long Time::FrameCount() { return T().frameCount; }
float Time::TimeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) {
    // Zero is accepted here.
    if (scale < 0) {
        Log::Error("Time scale can't be negative");
        return;
    }
    T().timeScale = scale;
}
bool Time::InFixedTimeStep() { return T().inFixedStep; }

}  // namespace engine
