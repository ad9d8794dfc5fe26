/*
 * Keeps the application's settings in one process-wide state that the static methods of
 * Application read and write. The two folder paths start empty and are worked out on first
 * request, from the environment or a search, then kept until a setter replaces them. The problem
 * checks go through the same getters, so they report on the very path the game will use. Getters
 * that return a reference point into the shared state, so a later setter changes what the caller
 * sees.
 */
#include "engine/core/Application.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/ProcessState.h"

namespace engine {
namespace {
struct AppState {
    std::string dataPath;
    std::string resourcesPath;
    bool resourcesChosen = false;  // set by the command line, not found
    bool development = false;
    std::string platform = "Linux";
    std::string lastUrl;
    Application::UrlOpener urlOpener = nullptr;
    Application::Reachability reachability = Application::Reachability::ViaLocalArea;
    int memoryMB = 4096;
    int processors = 8;
    float battery = 1.0f;
    bool quit = false;
};
// Built on first call, so the static initialiser below and those of other source files can use it
// whatever order they run in.
AppState& S() {
    static AppState s;
    return s;
}
// The simulated device goes back to its defaults; the paths stay where the test put them.
[[maybe_unused]] const bool kResetsDevice = ProcessState::OnReset([] {
    // Starting from a fresh state resets any field not copied here, including the quit flag and
    // the URL opener.
    AppState fresh;
    fresh.dataPath = S().dataPath;
    fresh.resourcesPath = S().resourcesPath;
    S() = fresh;
});
std::string DefaultDataPath() {
    // A variable that is set but empty counts as unset, and without either one the folder is
    // relative to the working directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/open-city";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/open-city";
    return "./data";
}
namespace fs = std::filesystem;

const char* ResourcesVariable() {
    const char* r = std::getenv("GAME_RESOURCES");
    return r && *r ? r : nullptr;
}
bool IsReadableFolder(const std::string& path) {
    std::error_code ec;
    // Opening files inside a folder needs search permission (X_OK) as well as read. The error_code
    // overload returns false for a missing path instead of throwing.
    return fs::is_directory(path, ec) && access(path.c_str(), R_OK | X_OK) == 0;
}
std::string DefaultResourcesPath() {
    if (const char* r = ResourcesVariable()) return r;
    const std::vector<std::string> candidates = Application::ResourcesCandidates();
    for (const std::string& c : candidates)
        if (IsReadableFolder(c)) return c;
    // Naming a folder even when none is readable keeps the cached path non-empty, so the search
    // isn't repeated on each call.
    return candidates.empty() ? "resources" : candidates.front();
}
}  // namespace

const std::string& Application::PersistentDataPath() {
    if (S().dataPath.empty()) S().dataPath = DefaultDataPath();
    return S().dataPath;
}
void Application::SetPersistentDataPath(std::string path) { S().dataPath = std::move(path); }
const std::string& Application::ResourcesPath() {
    if (S().resourcesPath.empty()) S().resourcesPath = DefaultResourcesPath();
    return S().resourcesPath;
}
void Application::SetResourcesPath(std::string path) {
    // Must be read before the move below. An empty path withdraws the choice and makes the next
    // ResourcesPath() search again.
    S().resourcesChosen = !path.empty();
    S().resourcesPath = std::move(path);
}
std::vector<std::string> Application::ResourcesCandidates() {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) {
        const fs::path dir = exe.parent_path();
        // For /opt/game/bin/app this gives /opt/game/bin/resources, /opt/game/resources and
        // /opt/game/share/open-city/resources, in that order of preference.
        for (const fs::path& p : {dir / "resources", dir.parent_path() / "resources", dir.parent_path() / "share/open-city/resources"})
            out.push_back(p.lexically_normal().string());
    }
#ifdef GAME_CHECKOUT_RESOURCES
    out.push_back(GAME_CHECKOUT_RESOURCES);
#endif
    return out;
}
std::string Application::ResourcesProblem() {
    const std::string& path = ResourcesPath();
    if (IsReadableFolder(path)) return {};
    // Tested in the order of precedence that picked the path, so the message blames the source
    // actually used.
    if (S().resourcesChosen) return "the resources folder " + path + " cannot be read";
    if (const char* r = ResourcesVariable()) return std::string("GAME_RESOURCES=") + r + " is not a readable folder";
    std::string where;
    for (const std::string& c : ResourcesCandidates()) where += (where.empty() ? "" : ", ") + c;
    return "no resources folder found (looked in " + where + "); name one with --resources DIR";
}
std::string Application::DataFolderProblem() {
    const std::string& path = PersistentDataPath();
    std::error_code ec;
    // A folder that already exists is not an error here, so the check can be repeated.
    fs::create_directories(path, ec);
    if (!fs::is_directory(path, ec)) return "the data folder " + path + " cannot be created" + (ec ? ": " + ec.message() : std::string());
    if (access(path.c_str(), R_OK | W_OK | X_OK) != 0) return "the data folder " + path + " cannot be written";
    return {};
}
bool Application::IsDevelopmentBuild() { return S().development; }
void Application::SetDevelopmentBuild(bool v) { S().development = v; }
const std::string& Application::Platform() { return S().platform; }
void Application::SetPlatform(std::string name) { S().platform = std::move(name); }
void Application::OpenURL(const std::string& url) {
    S().lastUrl = url;
    if (S().urlOpener) S().urlOpener(url);
}
void Application::SetUrlOpener(UrlOpener opener) { S().urlOpener = opener; }
const std::string& Application::LastOpenedURL() { return S().lastUrl; }
Application::Reachability Application::InternetReachability() { return S().reachability; }
void Application::SetInternetReachability(Reachability v) { S().reachability = v; }
int Application::SystemMemoryMB() { return S().memoryMB; }
void Application::SetSystemMemoryMB(int mb) { S().memoryMB = mb; }
int Application::ProcessorCount() { return S().processors; }
void Application::SetProcessorCount(int c) { S().processors = c; }
float Application::BatteryLevel() { return S().battery; }
void Application::SetBatteryLevel(float l) { S().battery = l; }
void Application::Quit() { S().quit = true; }
bool Application::QuitRequested() { return S().quit; }
void Application::ResetQuit() { S().quit = false; }

}  // namespace engine
