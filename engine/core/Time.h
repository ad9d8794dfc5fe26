#pragma once

namespace engine {

// Read-only view of the current World's time (and the few settings game code may change).
class Time {
public:
    // Scaled frame delta; inside physics-step hooks it reads as the fixed step.
    static float DeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float UnscaledDeltaTime();
    static float SmoothDeltaTime();
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    // Scaled game time since start; inside physics-step hooks, the time of the step.
    static float GameTime();
    static double GameTimeDouble();
    static float FixedTime();
    static float UnscaledTime();
    static float RealtimeSinceStartup();
    static float TimeSinceLevelLoad();
    static long long FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static bool InFixedTimeStep();
};

}  // namespace engine
