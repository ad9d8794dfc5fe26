#pragma once

namespace engine {
class GameObject;
}
class GameEventManager;

namespace content {

struct CityLayout;

inline constexpr const char* kMiniMap = "MiniMap";             // the small map's frame on the HUD
inline constexpr const char* kFullMap = "FullMap";             // the full-screen map's frame
inline constexpr const char* kMapCloseButton = "MapClose";     // closes the full-screen map
inline constexpr const char* kMapWaypoint = "MapWaypoint";     // the user's waypoint mark
inline constexpr const char* kQuestMapMarks = "QuestMapMarks";  // the quests' start marks, by MMMarkId
inline constexpr const char* kMarkedQuestMapMark = "MarkedQuestMapMark";
inline constexpr const char* kDangerOverlay = "DangerOverlay";

// The quests' marks on the map: the start marks the quest document addresses by index and the
// mark that follows the marked quest's target. Before the quests are loaded.
void BuildQuestMapMarks(GameEventManager& hub);
// The map on the HUD, drawn from the city's ground, streets, sidewalks, water and buildings: the
// small map on the left under the stat bars (a tap or the map key opens it full screen),
// following the player; the waypoint, snapped to the traffic's road maps; the marks of the
// shops; and the danger overlay. After the player, the camera, the traffic and the UI.
void BuildMapHud(const CityLayout& city);
// A mark on the map for a placed vehicle (the heavy vehicles by the start).
void MarkVehicleOnMap(engine::GameObject& vehicle);

}  // namespace content
