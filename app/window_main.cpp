// The game in a window: the start-up scene drawn with OpenGL, played with mouse, touch and keys.
// With --screenshot it runs a fixed number of frames of 1/60 s and writes the last one as PNG.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/CommandLine.h"
#include "content/PlayProbes.h"
#include "content/Properties.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Driver.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/desktop/DesktopApp.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/play/PlayRunner.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: game_window [--width W] [--height H] [--scene NAME] [--data DIR] [--resources DIR]\n"
                 "                   [--screenshot FILE --frames N] [--play SCRIPT [--shots DIR]] [--no-vsync] [--no-audio] [--hidden] [--dev]\n"
                 "  opens the game in a window; with --screenshot runs N frames and writes the last as PNG;\n"
                 "  with --play plays a playtest script (docs/playing.md), its screenshots going to --shots;\n"
                 "  --dev runs as a development build (the developer aids of docs/framework-devtools.md)\n");
}

// Whole numbers of the window options, through the shared strict number parser.
bool ParseCount(const char* text, int& out) {
    auto v = app::ParseNumber(text, 1, 100000);
    if (!v || *v != static_cast<int>(*v)) return false;
    out = static_cast<int>(*v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    engine::DesktopOptions options;
    std::string screenshot, scene = content::kStartupScene;
    int frames = 0;
    // The options every executable shares (--data, --resources) go to the shared parser.
    std::vector<const char*> shared{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        const bool takesValue = a == "--width" || a == "--height" || a == "--frames" || a == "--screenshot" ||
                                a == "--scene" || a == "--data" || a == "--resources" || a == "--play" || a == "--shots";
        if (takesValue && i + 1 >= argc) {
            std::fprintf(stderr, "game_window: %s needs a value\n", a.c_str());
            return 2;
        }
        bool ok = true;
        if (a == "--width") ok = ParseCount(argv[++i], options.width);
        else if (a == "--height") ok = ParseCount(argv[++i], options.height);
        else if (a == "--frames") ok = ParseCount(argv[++i], frames);
        else if (a == "--screenshot") screenshot = argv[++i];
        else if (a == "--scene") scene = argv[++i];
        else if (a == "--data" || a == "--resources" || a == "--play" || a == "--shots") {
            shared.push_back(argv[i]);
            shared.push_back(argv[++i]);
        } else if (a == "--dev") shared.push_back(argv[i]);
        else if (a == "--no-vsync") options.vsync = false;
        else if (a == "--no-audio") options.audio = false;
        else if (a == "--hidden") options.hidden = true;
        else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "game_window: unknown option %s\n", a.c_str());
            Usage();
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "game_window: %s %s is not a whole number in 1..100000\n", a.c_str(), argv[i]);
            return 2;
        }
    }
    app::ParseResult common = app::ParseCommandLine(static_cast<int>(shared.size()), shared.data());
    if (!common.ok()) {
        std::fprintf(stderr, "game_window: %s\n", common.error.c_str());
        return 2;
    }
    engine::Application::SetDevelopmentBuild(common.options.dev);
    if (!common.options.dataFolder.empty()) engine::Application::SetPersistentDataPath(common.options.dataFolder);
    if (!common.options.resourcesFolder.empty()) engine::Application::SetResourcesPath(common.options.resourcesFolder);
    // Nothing could be saved: stop before a whole run is played for nothing.
    if (const std::string problem = engine::Application::DataFolderProblem(); !problem.empty()) {
        std::fprintf(stderr, "game_window: %s\n", problem.c_str());
        return 2;
    }
    // Without its resources the game would run an empty city: say where it looked, in one line.
    if (const std::string problem = engine::Application::ResourcesProblem(); !problem.empty()) {
        std::fprintf(stderr, "game_window: %s\n", problem.c_str());
        return 2;
    }
    const std::string& playPath = common.options.playScript;
    engine::play::ScriptResult play;
    if (!playPath.empty()) {
        if (!screenshot.empty()) {
            std::fprintf(stderr, "game_window: --play takes its screenshots from the script, not --screenshot\n");
            return 2;
        }
        play = engine::play::LoadScript(playPath, content::PlayProbes());
        if (!play.ok()) {
            std::fprintf(stderr, "game_window: %s\n", play.error.c_str());
            return 2;
        }
    }
    if (!screenshot.empty() && frames == 0) frames = 1;
    if (screenshot.empty() && frames > 0) {
        std::fprintf(stderr, "game_window: --frames goes with --screenshot\n");
        return 2;
    }

    engine::Log::AddStderrSink();
    content::RegisterScenes();
    // A playtest of the city plays a later start unless it asks for the first one.
    // A person at the window opens the links in the browser; a playtest only records them.
    if (playPath.empty() && screenshot.empty()) engine::Application::SetUrlOpener(&engine::DesktopApp::OpenInBrowser);
    if (!playPath.empty() && !play.script.firstStart) content::SkipFirstStartCheck();
    if (!playPath.empty() && !play.script.menu) content::SkipMenu();
    if (!playPath.empty() && play.script.development) engine::Application::SetDevelopmentBuild(true);
    if (!playPath.empty() && play.script.hoursSinceFirstGame) content::DateFirstGameBack(*play.script.hoursSinceFirstGame);
    if (!playPath.empty() && !play.script.privacyPending) content::ConfirmPrivacy();
    if ((!playPath.empty() && play.script.timeServer) || content::LocalTimeServerAsked()) content::StartLocalTimeServer();
    // Screenshots step fixed frames on the manual clock, so the picture is repeatable.
    if (!screenshot.empty()) options.fixedFrameTime = 1.0f / 60.0f;
    if (!playPath.empty()) options.fixedFrameTime = play.script.frameTime;
    if (!playPath.empty() && play.script.screen) std::tie(options.width, options.height) = *play.script.screen;
    std::unique_ptr<engine::IClock> clock;
    if (screenshot.empty() && playPath.empty()) clock = std::make_unique<engine::SteadyClock>();
    engine::Driver driver({}, std::move(clock));
    engine::World& world = driver.GetWorld();

    engine::DesktopApp app(world);
    if (auto err = app.Open(options); err != engine::DesktopApp::OpenError::None) {
        if (err == engine::DesktopApp::OpenError::NoDisplay)
            std::fprintf(stderr,
                         "game_window: no display; run headless with `scripts/run-game.sh --headless --seconds N` "
                         "or under a virtual display with `xvfb-run -a scripts/run-game.sh`\n");
        else if (err == engine::DesktopApp::OpenError::NoWindow)
            std::fprintf(stderr, "game_window: the window cannot be opened: %s\n", app.OpenProblem().c_str());
        else
            std::fprintf(stderr, "game_window: no usable OpenGL 3.3 on this display\n");
        return 3;
    }
    if (!engine::SceneManager::IsRegistered(scene)) {
        std::fprintf(stderr, "game_window: no scene named '%s'\n", scene.c_str());
        return 2;
    }
    // The runner's clock is the wall clock from before the first scene on.
    std::optional<engine::play::PlayRunner> runner;
    if (!playPath.empty()) {
        engine::play::RunnerOptions runOptions;
        runOptions.shotFolder = common.options.shotFolder;
        runOptions.capture = [&app](const std::string& path) -> std::optional<engine::play::Pixels> {
            engine::ImageFile img = app.ReadPixels();
            if (!img.WritePng(path)) return std::nullopt;
            return engine::play::Pixels{img.width, img.height, std::move(img.pixels)};
        };
        runner.emplace(std::move(play.script), content::PlayProbes(), runOptions);
    }
    world.Scenes().LoadScene(scene);

    int status = 0;
    if (runner) {
        while (!runner->Done()) {
            runner->BeforeFrame();
            if (!app.Frame()) break;
            runner->AfterFrame();
        }
        status = runner->Finish();
        runner.reset();
    } else if (!screenshot.empty()) {
        app.RunFrames(frames);
        status = app.Screenshot(screenshot) ? 0 : 1;
        if (status == 0) std::printf("screenshot: %s (%dx%d, %d frames)\n", screenshot.c_str(), app.Width(), app.Height(), frames);
    } else {
        app.Run();
    }
    world.NotifyQuit();
    // The objects go before the store closes, so no destroy hook opens it again after the exit save.
    driver.Shutdown();
    engine::PlayerPrefs::Close();
    return status;
}
