#pragma once
#include "engine/core/GameObject.h"

namespace content {

// The shop's screen under the HUD: the category tabs and item lists, the selected item's panels
// and buttons, the exchange and gem panels, the 3D preview's window; opened by the pause card's
// "Shop" button (added to `pauseCard`), closed by its X (or Escape), back to the game.
void BuildShopScreen(engine::GameObject& hud, engine::GameObject& pauseCard);

// The preview stage far under the city (its camera draws into the texture the screen shows) and
// the camera in front of the player that the shop switches to.
void BuildShopPreview(engine::GameObject& shopPanel, engine::GameObject& previewWindow);

}  // namespace content
