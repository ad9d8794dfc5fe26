#pragma once

class ShopManager;

namespace content {

// Joins the game folders to the hooks of framework (GameHooks): the profile reset's clear
// operations in their order, the level report to the quest hub, the in-vehicle query and the
// pause notification of the game UI. Explicit rather than static registrars, which a static
// library would drop. Also joins the current World's services (content/ServicesJoin.h). Idempotent.
void JoinFrameworkHooks();

// The quests' services: the HUD feed, the shop's items and the vehicles (part of JoinFrameworkHooks).
void JoinQuestServices();
// The shop's visits and purchases reported to the quest hub.
void JoinQuestShop(ShopManager& shop);

}  // namespace content
