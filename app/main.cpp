// The game executable: starts the start-up scene and runs it headless for a number of seconds,
// then prints a short summary.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/persist/PlayerPrefs.h"

namespace {
void Usage() {
    std::fprintf(stderr,
                 "usage: game [--seconds N] [--frame-time S] [--data DIR] [--resources DIR]\n"
                 "  runs the game headless for N seconds (default 10) of 1/60 s frames\n");
}
}  // namespace

int main(int argc, char** argv) {
    float seconds = 10.0f;
    float frameTime = 1.0f / 60.0f;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seconds") seconds = std::strtof(next(), nullptr);
        else if (a == "--frame-time") frameTime = std::strtof(next(), nullptr);
        else if (a == "--data") engine::Application::SetPersistentDataPath(next());
        else if (a == "--resources") engine::Application::SetResourcesPath(next());
        else {
            Usage();
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }
    if (!(frameTime > 0) || !(seconds >= 0)) {
        Usage();
        return 2;
    }

    engine::Log::AddStderrSink();
    content::RegisterScenes();
    engine::Driver driver;
    engine::World& world = driver.GetWorld();
    world.Scenes().LoadScene(content::kStartupScene);

    long long frames = static_cast<long long>(seconds / frameTime + 0.5f);
    for (long long f = 0; f < frames && !engine::Application::QuitRequested(); ++f) world.Frame(frameTime);
    world.NotifyQuit();
    engine::PlayerPrefs::Close();  // saves what is still pending

    std::printf("frames: %lld\nphysics steps: %lld\nlive objects: %zu\nactive scene: %s\nwarnings: %d\nerrors: %d\n",
                world.Stats().frames, world.Stats().physicsSteps, world.LiveObjectCount(),
                world.Scenes().GetActiveScene().Name().c_str(), engine::Log::Count(engine::LogLevel::Warning),
                engine::Log::Count(engine::LogLevel::Error) + engine::Log::Count(engine::LogLevel::Exception));
    return 0;
}
