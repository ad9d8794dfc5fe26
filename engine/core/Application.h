#pragma once
#include <string>

namespace engine {

// Process-wide facts and settings of the running application. Everything here is a setting so tests
// and the executable choose it; nothing is read from the device directly.
class Application {
public:
    // The folder for saved data; defaults to $XDG_DATA_HOME/open-city (or ~/.local/share/open-city).
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    // Where the JSON text resources live; defaults to $GAME_RESOURCES or ./resources.
    static const std::string& ResourcesPath();
    static void SetResourcesPath(std::string path);

    static bool IsDevelopmentBuild();
    static void SetDevelopmentBuild(bool value);
    static const std::string& Platform();
    static void SetPlatform(std::string name);

    // Links are recorded, never run as a command.
    static void OpenURL(const std::string& url);
    static const std::string& LastOpenedURL();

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
