#pragma once

namespace engine {

// Screen size and density of the current World, as settings: headless there is no display, so
// the window front end (or a test) sets them. Defaults 1920 x 1080 at 160 dpi; without a World
// the reads give these defaults.
class Screen {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    static int Width();
    static int Height();
    static float Dpi();
    // Both sides must be at least 1; bad values are logged and change nothing.
    static void SetResolution(int width, int height);
    // 0 means "unknown", as some devices report; negative values are refused.
    static void SetDpi(float dpi);
    // Seconds before the screen dims, or kNeverSleep / kSystemSetting (recorded only).
    static int SleepTimeout();
    static void SetSleepTimeout(int value);
};

}  // namespace engine
