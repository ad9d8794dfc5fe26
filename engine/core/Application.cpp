#include "engine/core/Application.h"

#include <cstdlib>

#include "engine/core/ProcessState.h"

namespace engine {
namespace {
struct AppState {
    std::string dataPath;
    std::string resourcesPath;
    bool development = false;
    std::string platform = "Linux";
    std::string lastUrl;
    Application::Reachability reachability = Application::Reachability::ViaLocalArea;
    int memoryMB = 4096;
    int processors = 8;
    float battery = 1.0f;
    bool quit = false;
};
AppState& S() {
    static AppState s;
    return s;
}
// The simulated device goes back to its defaults; the paths stay where the test put them.
[[maybe_unused]] const bool kResetsDevice = ProcessState::OnReset([] {
    AppState fresh;
    fresh.dataPath = S().dataPath;
    fresh.resourcesPath = S().resourcesPath;
    S() = fresh;
});
std::string DefaultDataPath() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/open-city";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/open-city";
    return "./data";
}
std::string DefaultResourcesPath() {
    if (const char* r = std::getenv("GAME_RESOURCES"); r && *r) return r;
    return "resources";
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
void Application::SetResourcesPath(std::string path) { S().resourcesPath = std::move(path); }
bool Application::IsDevelopmentBuild() { return S().development; }
void Application::SetDevelopmentBuild(bool v) { S().development = v; }
const std::string& Application::Platform() { return S().platform; }
void Application::SetPlatform(std::string name) { S().platform = std::move(name); }
void Application::OpenURL(const std::string& url) { S().lastUrl = url; }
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
