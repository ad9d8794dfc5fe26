#pragma once
#include "engine/math/Vector3.h"

namespace content {

struct CityLayout;

// Where the corner kiosk stands (a property to buy) and the point its mark teleports to.
engine::Vector3 KioskPlace();

// The properties: the clock of their periods (the time server's answer carried on), their marks on
// the map and in the street, and the property panel on the HUD that a tap on a mark opens.
void BuildProperties(const CityLayout& city);

// Starts a time server on 127.0.0.1 for this process and points the game at it (a playtest, or a
// start without a real server); false when no port could be had.
bool StartLocalTimeServer();
// The setting GAME_TIME_SERVER_URL is "local": the game answers its own time requests.
bool LocalTimeServerAsked();

}  // namespace content
