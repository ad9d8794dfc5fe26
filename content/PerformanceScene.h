#pragma once
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

class PerformanceDetecting;

namespace content {

// The "PerformanceDetecting" scene of the first start: an instantiate load with an FPS test, then a
// CPU test, on a screen that says what runs with its progress bar; the too-slow panel with its
// PlayAnyway and PlayBonusGame buttons; in a development build the debug overlay. Names:
// "BenchmarkUI/ProgressBar", "ProgressText", "Memory", "ResultPanel", "ResultPanel/PlayAnyway",
// "ResultPanel/PlayBonusGame", "DebugOverlay".
void BuildPerformanceScene(engine::Scene scene);

// The benchmark's debug lines, redrawn every frame while its IsDebug is set: white text over a black
// shadow two units down and right, on a grey box at (15, 60) from the top-left, 500 x 200.
class PerformanceDebugOverlay : public engine::Behaviour {
public:
    engine::Ref<PerformanceDetecting> detecting;
    std::array<engine::Ref<engine::Text>, 3> lines, shadows;
    void LateUpdate() override;
};

}  // namespace content
