#pragma once
#include <string>
#include <vector>

namespace engine {

// Process-wide facts and settings of the running application. Everything here is a setting so tests
// and the executable choose it; nothing is read from the device directly.
class Application {
public:
    // The folder for saved data; defaults to $XDG_DATA_HOME/open-city (or ~/.local/share/open-city).
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // Where the text resources live. Unless set (--resources), $GAME_RESOURCES; without it the
    // first folder that exists of ResourcesCandidates(), so the game runs from any working folder.
    static const std::string& ResourcesPath();
    static void SetResourcesPath(std::string path);
    // The folders looked at when neither a setting nor $GAME_RESOURCES names one: beside the
    // executable (<exe dir>/resources, <exe dir>/../resources), the installed share folder
    // (<exe dir>/../share/open-city/resources), then the checkout the build was made from.
    static std::vector<std::string> ResourcesCandidates();
    // Empty when ResourcesPath() is a readable folder; otherwise one line naming where it looked.
    static std::string ResourcesProblem();
    // Empty when the data folder exists (it is created here) and can be written; else one line why.
    static std::string DataFolderProblem();

    static bool IsDevelopmentBuild();
    static void SetDevelopmentBuild(bool value);
    static const std::string& Platform();
    static void SetPlatform(std::string name);

    // Links are recorded, never run as a command. Where a platform opener is set (the window:
    // the system's browser) the link also goes to it, as it stands.
    static void OpenURL(const std::string& url);
    static const std::string& LastOpenedURL();
    using UrlOpener = void (*)(const std::string& url);
    static void SetUrlOpener(UrlOpener opener);

    enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };
    static Reachability InternetReachability();
    static void SetInternetReachability(Reachability value);

    static int SystemMemoryMB();
    static void SetSystemMemoryMB(int mb);
    static int ProcessorCount();
    static void SetProcessorCount(int count);
    static float BatteryLevel();
    static void SetBatteryLevel(float level);

    // Asks the loop to stop after the current frame; quit hooks run then.
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();
};

}  // namespace engine
