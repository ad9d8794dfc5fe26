#pragma once

namespace engine {
class GameObject;
}

namespace content {

struct CityLayout;

// The phone over the game: its button on the HUD ("HUD/PhoneButton" opens the foot phone, or the car
// phone while driving), the dialer "Phone/Home" with its first-time tutorial, the car phone
// "Phone/CarPhone", the flying car's "Phone/FlightOff", the job offer "Phone/MissionCall", and the
// phone jobs in the city with their fade, objective banner and complete panel.
void BuildPhone(engine::GameObject& uiRoot, const CityLayout& city);

}  // namespace content
