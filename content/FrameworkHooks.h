#pragma once

class Services;
class ShopManager;

namespace content {

// Joins the profile reset's clear operations in their order (GameHooks). Explicit rather than
// static registrars, which a static library would drop. Also joins the current World's services
// (content/ServicesJoin.h). Idempotent.
void JoinFrameworkHooks();

// framework's services: the game modes, the stash, the developer aids, the player's presence, the
// radio, the level reports, the pause panel, the benchmark (part of JoinServices).
void JoinFrameworkServices(Services& table);
// The quests' services: the HUD feed, the shop's items and the vehicles (part of JoinServices).
void JoinQuestServices(Services& table);
// The shop's visits and purchases reported to the quest hub.
void JoinQuestShop(ShopManager& shop);

}  // namespace content
