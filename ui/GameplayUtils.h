#pragma once
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/persist/DateTime.h"

// The one global pause of the game: the engine's time scale plus the game-sound mute.
class GameplayUtils {
public:
    // True exactly while the time scale is 0.
    static bool OnPause();
    // Remembers the running time scale (only when it is above 0, so a second pause keeps the
    // first), sets it to 0 and mutes the game sounds. Pauses do not nest.
    static void PauseGame();
    // Refused while the shop is open. Otherwise unmutes and restores the remembered scale.
    static void ResumeGame();
    static float RememberedTimeScale() { return currentTimeScale_; }

    // The game-sound mute the pause sets; the audio side hears every change (the soundMute service).
    static bool GameSoundMuted() { return soundMuted_; }

    // Writes a screenshot "<persistent data>/screen-<w>x<h>-<yyMMdd-HHmmss>.png" at superSize times
    // the screen (superSize below 2 counts as 1), through the screenCapture service; without it
    // nothing can be captured: logged, false.
    static bool PerformScreenshot(int superSize = 0);
    static std::string ScreenshotPath(int superSize, const engine::DateTime& localTime);

    // Back to the start of the process (tests).
    static void Reset();

private:
    static void SetMuted(bool muted);
    static inline float currentTimeScale_ = 1;
    static inline bool soundMuted_ = false;
};

// The compact number text of prices and counters: 12k, 123.5k, 1.55M.
class StringsUtility {
public:
    static std::string FormatNumber(int32_t num);
};

class ExtensionMethods {
public:
    // Destroys every child of t at the end of the frame (detached at once, so t reads empty).
    static void DestroyChildrens(engine::Transform& t);
    // Whether the layer's bit is set in the mask; a layer outside 0..31 is in no mask.
    static bool LayerInMask(int32_t mask, int layer);
    template <class T>
    static T* MyGetComponent(const engine::GameObject* g) {
        return g ? g->GetComponent<T>() : nullptr;
    }
};

class ScreenUtils {
public:
    static constexpr float EthalonWidth = 1920;
    static constexpr float EthalonHeight = 1080;
    static float ScaleRatio();
    static float DpxRatio();
};
