#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>
#include <string>

#include "engine/core/Event.h"

namespace engine {
class GameObject;
class Camera;
class Transform;
}  // namespace engine

// What framework needs of the game folders above it, as hooks they join. framework includes only
// engine/, so it cannot call a shop, a garage or the quest hub itself; content/ joins the owners
// at start-up (content::JoinFrameworkHooks). An unjoined hook answers as if that part of the game
// were absent.
struct GameHooks {
    // The clear operations of the profile reset, run in this order after the plain values are
    // deleted. PlayerInfo is framework's own and is joined from the start.
    enum class ResetStep : size_t {
        BoughtItems,      // the shop's bought-item lists
        Loadout,          // the player's saved loadout
        PlayerRelations,  // the saved faction relations
        PlayerInfo,       // the counters, lifetime totals kept
        Garage,           // the saved main vehicle
        Properties,       // the bought properties
        Count,
    };
    static void JoinReset(ResetStep step, std::function<void()> clear);
    // Runs every joined step in order; an unjoined one is logged as an error (its saved values
    // would silently survive the reset).
    static void RunReset();

    // The level just reached, for the quest hub and the achievements.
    static inline std::function<void(int32_t level)> LevelReached;
    // Whether the player sits in a vehicle (the level-up effect stays off there).
    static inline std::function<bool()> PlayerInVehicle;
    // The pause-panel notification of the loaded game scene's UI root, or null when it has none.
    static inline std::function<engine::Event<>*()> PausePanelOpen;

    // The stash's offline listing: the scene objects of other subsystems switched by sector
    // (respawners, traffic lights, effect areas).
    static inline std::function<std::vector<engine::GameObject*>()> StashableSceneObjects;

    // The game-mode switch. An analytics event without parameters.
    static inline std::function<void(std::string_view eventName)> AnalyticsEvent;
    // Puts the in-game phone away.
    static inline std::function<void()> CloseMobile;
    // Shows (true) or hides the quest objects.
    static inline std::function<void(bool shown)> QuestsShown;
    // Both traffic limits to the density, truncated; and the two limits set directly.
    static inline std::function<void(float density)> SetTrafficDensity;
    static inline std::function<void(int32_t pedestrians, int32_t vehicles)> SetTrafficLimits;
    // Adds the zombie (1) or dinosaur (2) spawner of the city population to the mode's holder.
    static inline std::function<void(engine::GameObject& holder, int32_t mode)> AddModeSpawner;
    // The player's body and the player manager's start point (null when absent).
    static inline std::function<engine::GameObject*()> PlayerBody;
    static inline std::function<engine::Transform*()> PlayerStartPoint;

    // Developer aids: kill the current player; post a message of a feed type to the on-screen feed.
    static inline std::function<void()> KillPlayer;
    static inline std::function<void(int32_t messageType, std::string_view text)> PostMessage;
    // The player's transform (ambient sound zones measure to it), or null before the player exists.
    static inline std::function<engine::Transform*()> PlayerTransform;
    // Announces a radio station in the on-screen message feed.
    static inline std::function<void(const std::string& stationName)> RadioNameMessage;
    // Whether the player drives a vehicle that has a radio (the radio comes back after a timer track).
    static inline std::function<bool()> PlayerInRadioVehicle;
    // The camera of the camera rig, or null without a rig (quality sets its far clip).
    static inline std::function<engine::Camera*()> RigCamera;
    // The traffic slider shows the new population limits (unjoined until the settings panel has a
    // traffic slider).
    static inline std::function<void()> TrafficLimitsChanged;
    // The benchmark's result for analytics (action type P): a value name and its value.
    static inline std::function<void(const std::string& name, int value)> BenchmarkResult;
    // An interstitial after the benchmark's result panel, when the ad facade exists.
    static inline std::function<void()> ShowBenchmarkInterstitial;
    // The menu opens no first panel while it sends a first start to the benchmark.
    static inline std::function<void()> HideMenuFirstPanel;

private:
    static std::array<std::function<void()>, static_cast<size_t>(ResetStep::Count)>& ResetSteps();
};
