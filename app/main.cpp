// The game executable: starts the start-up scene (or --scene) and runs it headless for a number of seconds,
// then prints a short summary; with --play it plays a playtest script instead.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "app/CommandLine.h"
#include "app/StartClock.h"
#include "content/PlayProbes.h"
#include "content/Properties.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Screen.h"
#include "engine/play/PlayRunner.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/services/ServiceHub.h"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (!parsed.ok()) {
        std::fprintf(stderr, "game: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    const app::Options& options = parsed.options;
    if (options.help) {
        std::fputs(app::Usage("game").c_str(), stdout);
        return 0;
    }
    engine::Application::SetDevelopmentBuild(options.dev);
    if (!options.dataFolder.empty()) engine::Application::SetPersistentDataPath(options.dataFolder);
    if (!options.resourcesFolder.empty()) engine::Application::SetResourcesPath(options.resourcesFolder);
    // Nothing could be saved: stop before a whole run is played for nothing.
    if (const std::string problem = engine::Application::DataFolderProblem(); !problem.empty()) {
        std::fprintf(stderr, "game: %s\n", problem.c_str());
        return 2;
    }
    // Without its resources the game would run an empty city: say where it looked, in one line.
    if (const std::string problem = engine::Application::ResourcesProblem(); !problem.empty()) {
        std::fprintf(stderr, "game: %s\n", problem.c_str());
        return 2;
    }
    const float frameTime = static_cast<float>(options.frameTime);
    engine::play::ScriptResult play;
    if (!options.playScript.empty()) {
        play = engine::play::LoadScript(options.playScript, content::PlayProbes());
        if (!play.ok()) {
            std::fprintf(stderr, "game: %s\n", play.error.c_str());
            return 2;
        }
    }

    engine::Log::AddStderrSink();
    engine::services::ServiceHub::UseDataFolderFiles(true);  // analytics events and remote values in the data folder
    // The store opens before the first scene, so what it finds in the file is said up front.
    engine::PlayerPrefs::Store();
    content::RegisterScenes();
    // A playtest of the city plays a later start unless it asks for the first one.
    if (!options.playScript.empty() && !play.script.firstStart) content::SkipFirstStartCheck();
    if (!options.playScript.empty() && !play.script.menu) content::SkipMenu();
    if (!options.playScript.empty() && play.script.development) engine::Application::SetDevelopmentBuild(true);
    if (!options.playScript.empty() && play.script.hoursSinceFirstGame) content::DateFirstGameBack(*play.script.hoursSinceFirstGame);
    if (!options.playScript.empty() && !play.script.privacyPending) content::ConfirmPrivacy();
    if ((!options.playScript.empty() && play.script.timeServer) || content::LocalTimeServerAsked()) content::StartLocalTimeServer();
    const std::string first = options.scene.empty() ? content::kStartupScene : options.scene;
    if (!engine::SceneManager::IsRegistered(first)) {
        std::fprintf(stderr, "game: no scene named '%s'\n", first.c_str());
        return 2;
    }
    engine::Driver driver;
    engine::World& world = driver.GetWorld();
    // The runner's clock is the wall clock from before the first scene on.
    std::optional<engine::play::PlayRunner> runner;
    if (!options.playScript.empty()) {
        engine::play::RunnerOptions runOptions;
        runOptions.applyKeyMap = true;
        runner.emplace(std::move(play.script), content::PlayProbes(), runOptions);
    }
    world.Scenes().LoadScene(first);

    // The end of the game scene's first frame, once: what a player waits for at a launch.
    double firstGameFrame = -1;
    auto afterFrame = [&] {
        if (firstGameFrame < 0 && world.Scenes().GetActiveScene().Name() == content::kGameScene) firstGameFrame = app::MonotonicSeconds();
    };

    int status = 0;
    if (runner) {
        // The window's default size, so screen positions in a script mean the same in both.
        const auto [width, height] = runner->GetScript().screen.value_or(std::pair{1280, 720});
        engine::Screen::SetResolution(width, height);
        while (!runner->Done() && !engine::Application::QuitRequested()) {
            runner->BeforeFrame();
            world.Frame(runner->GetScript().frameTime);
            afterFrame();
            runner->AfterFrame();
        }
        status = runner->Finish();
        runner.reset();
    } else {
        const long long frames = app::FrameCount(options);
        for (long long f = 0; f < frames && !engine::Application::QuitRequested(); ++f) {
            world.Frame(frameTime);
            afterFrame();
        }
    }
    world.NotifyQuit();
    const long long frames = world.Stats().frames, physicsSteps = world.Stats().physicsSteps;
    const size_t liveObjects = world.LiveObjectCount();
    const std::string activeScene = world.Scenes().GetActiveScene().Name();
    // The objects go before the store closes: what their destroy hooks save is in the exit save,
    // and no write opens the store again after it.
    driver.Shutdown();
    engine::PlayerPrefs::Close();  // saves what is still pending

    std::printf("frames: %lld\nphysics steps: %lld\nlive objects: %zu\nactive scene: %s\nwarnings: %d\nerrors: %d\n", frames,
                physicsSteps, liveObjects, activeScene.c_str(), engine::Log::Count(engine::LogLevel::Warning),
                engine::Log::Count(engine::LogLevel::Error) + engine::Log::Count(engine::LogLevel::Exception));
    // The monotonic stamp lets a caller add what came before the program's start (exec, loader).
    if (options.reportStart) {
        if (firstGameFrame < 0) std::printf("first game frame: none\n");
        else
            std::printf("first game frame: %.1f ms after start, at %.6f s monotonic\n", (firstGameFrame - app::StartSeconds()) * 1e3,
                        firstGameFrame);
    }
    return status;
}
