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

}  // namespace content
