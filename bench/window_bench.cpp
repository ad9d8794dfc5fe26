// The window front end at 1280 x 720 on the display it finds (Mesa's software rasteriser under
// Xvfb in CI) in the game scene: whole frames with drawing, and the share of each frame spent in
// game logic and physics against drawing. WINDOW_BENCH_SHOT=FILE also writes the first measured
// frame as PNG.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "content/Scenes.h"
#include "engine/core/Driver.h"
#include "engine/core/Scene.h"
#include "engine/desktop/DesktopApp.h"

#include "bench/BenchGame.h"
#include "bench/BenchResources.h"

namespace {
[[maybe_unused]] const bool kResources = bench::RequireResources("window_bench");

using namespace engine;

void BM_WindowFrame1280x720(benchmark::State& state) {
    content::RegisterScenes();
    Driver driver;
    DesktopApp app(driver.GetWorld());
    DesktopOptions o;
    o.vsync = false, o.audio = false, o.hidden = true, o.fixedFrameTime = 1.0f / 60.0f;
    if (app.Open(o) != DesktopApp::OpenError::None) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    bench::StartGame(driver.GetWorld(), [&] { app.Frame(); });
    app.RunFrames(60);  // the start-up settles (the player lands)
    if (const char* shot = std::getenv("WINDOW_BENCH_SHOT")) app.Screenshot(shot);
    double logic = 0, draw = 0;
    // Frames per second in wall time: the main thread's CPU time leaves out the time it waits
    // for the driver and the other threads, and read 168 for a real 67.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (auto _ : state) {
        app.Frame();
        logic += app.LastLogicSeconds();
        draw += app.LastDrawSeconds();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = wall > 0 ? n / wall : 0;
    state.counters["logic_ms"] = logic / n * 1e3;
    state.counters["draw_ms"] = draw / n * 1e3;
    state.counters["logic_share_of_60hz"] = logic / n / (1.0 / 60.0);
    state.counters["logic_share_of_frame"] = logic / (logic + draw);
    state.counters["shapes"] = app.GetSceneRenderer().LastDrawCount();
}
BENCHMARK(BM_WindowFrame1280x720)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
