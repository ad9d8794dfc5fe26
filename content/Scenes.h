#pragma once

namespace content {

// The scene chain of the game, by name and build index.
inline constexpr const char* kStartupScene = "Startup";
inline constexpr const char* kMenuScene = "Menu";              // build index 1
inline constexpr const char* kCutsceneScene = "Cutscene";      // build index 2
inline constexpr const char* kGameScene = "Game";              // build index 3
inline constexpr const char* kPerformanceScene = "PerformanceDetecting";

// Registers the builders of every scene and joins the framework hooks (idempotent).
void RegisterScenes();

// A start after the first on this device: the first start's device check counts as done (a
// playtest of the city starts there; the check's own playtest asks for the first start).
void SkipFirstStartCheck();

// A start that goes from the start-up (and the device check) straight into the city, skipping the
// menu and the intro: the playtests of the city start there.
void SkipMenu();

// A later start `hours` after the player's first game: its date is stored that far back (a
// playtest of what comes a day after the first game).
void DateFirstGameBack(double hours);

// A player who has confirmed the privacy policy already (the playtests of the city but the
// panel's own start there).
void ConfirmPrivacy();

}  // namespace content
