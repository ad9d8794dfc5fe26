/*
 * Registers named queries that report the state of the shop, the progress pages, the cheats panel
 * and the health bars. Each pairs a name and a description with a function that returns a flag, a
 * number or a text, or an empty Value where there is nothing to read. The functions capture
 * nothing and look up their objects when asked, so registering them does not need the UI to exist
 * yet.
 */
#include "content/ShopPagesProbes.h"

#include <string>

#include "character/WorldStatBar.h"
#include "content/CheatsPanel.h"
#include "content/ProgressPanels.h"
#include "content/ShopJoins.h"
#include "content/WeaponsSetup.h"
#include "content/WorldHealthBars.h"
#include "engine/core/GameObject.h"
#include "framework/PlayerInfoManager.h"
#include "ui/Loadout.h"
#include "ui/PlayerStoreProfile.h"
#include "ui/ShopManager.h"
#include "weapons/WeaponController.h"

namespace content {
namespace {

using engine::play::Value;

// False for an object that is not found as well as for a hidden one, including one that is on
// under a hidden parent.
Value Shown(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return Value(go != nullptr && go->ActiveInHierarchy());
}

// Without a manager the result is empty rather than 0, so "not known yet" cannot be mistaken for
// level 0.
Value Counter(PlayerInfoType type) {
    PlayerInfoManager* info = PlayerInfoManager::Instance();
    return info ? Value(static_cast<double>(info->GetInfoValue(type))) : Value{};
}

// The tab or list row (by name) whose right edge the shop's highlight arrow points at.
Value HighlightTarget() {
    UIHighlightsManager* highlights = UIHighlightsManager::Instance();
    if (!highlights) return Value{};
    // The buy button's frame goes first: while it is lit, the arrow is not looked at.
    if (engine::GameObject* buy = highlights->m_BuyShopButton.Get(); buy && buy->ActiveInHierarchy()) return Value(std::string("buy"));
    engine::GameObject* arrow = highlights->m_DinamicHighLights.Get();
    // The cast gives access to Category, which ShopScreenHost declares; with any other kind of
    // screen the result is empty.
    auto* host = dynamic_cast<ShopScreenHost*>(highlights->m_ShopScreen.Get());
    if (!arrow || !arrow->ActiveInHierarchy() || !host) return Value{};
    const engine::Vector3 at = arrow->transform().Position();
    // Works backwards from the arrow's position, using the same points the host offers for placing
    // it. The distance must be under 1 world unit, and a hidden tab or row has no point and so
    // cannot match.
    auto near = [&at](const std::optional<engine::Vector3>& p) { return p && engine::Vector3::Distance(*p, at) < 1; };
    // Each tab is tried before its own rows, and the first match wins.
    for (int i = 0; ShopCategory* c = host->Category(i); ++i) {
        if (near(host->TabPosition(i))) return Value(c->gameObject().Name());
        for (ShopItem* row : c->Items())
            if (GameItem* item = row->GetGameItem(); item && near(host->ItemPosition(*item))) return Value(row->gameObject().Name());
    }
    return Value{};
}

}  // namespace

void AddShopPagesProbes(engine::play::ProbeRegistry& r) {
    r.Add("vip.level", "the player's VIP level", [] { return Counter(PlayerInfoType::VipLvL); });
    r.Add("player.level", "the player's level", [] { return Counter(PlayerInfoType::LvL); });
    r.Add("vipPage.shown", "the VIP page is open", [] { return Shown(kVipPage); });
    r.Add("levelPage.shown", "the level page is open", [] { return Shown(kLevelPage); });
    r.Add("slotDialog.shown", "the weapon slot dialog is open", [] { return Shown(kWeaponSlotDialog); });
    r.Add("cheats.button", "the cheats panel's button is on the HUD", [] { return Shown(kCheatsButton); });
    r.Add("cheats.panel", "the cheats panel is open", [] { return Shown(kCheatsPanel); });
    // True while the slot is not bought, hence the negation.
    r.Add("weaponSlot.locked", "the player's last weapon slot still has to be bought", [] {
        return Value(!ShopManager::BoughtAlredy(kWeaponSlotItem));
    });
    // Looks through the loadout for weapon ID 1. A key that does not convert to a slot is passed
    // over and the search goes on.
    r.Add("pistol.slot", "the weapon slot the loadout holds the pistol in (-1: none)", [] {
        for (const auto& [key, id] : PlayerStoreProfile::CurrentLoadout.Weapons)
            if (id == 1)
                if (auto slot = Game::Shop::Loadout::WeaponSlotFromKey(key)) return Value(static_cast<double>(*slot));
        return Value(-1.0);
    });
    // Tests each child's own active flag, so the list can be read with the shop closed too. Tabs
    // named A, B and C with B hidden give "A,C"; without a shop the text is empty.
    r.Add("shop.tabs", "the shop's category tabs shown, in strip order, comma-separated", [] {
        std::string tabs;
        ShopManager* shop = ShopManager::Instance();
        engine::GameObject* strip = shop ? shop->Links.Categories.Get() : nullptr;
        for (int i = 0; strip && i < strip->transform().ChildCount(); ++i)
            if (engine::GameObject& tab = strip->transform().GetChild(i)->gameObject(); tab.ActiveSelf())
                tabs += (tabs.empty() ? "" : ",") + tab.Name();
        return Value(tabs);
    });
    r.Add("shop.highlight", "what the buy-item highlight marks in the shop: a tab's or a row's name, \"buy\" for the buy button", HighlightTarget);
    r.Add("shop.vipPage", "the shop's VIP page is open", [] { return Shown(kShopVipPage); });
    r.Add("shop.levelPage", "the shop's level page is open", [] { return Shown(kShopLevelPage); });
    r.Add("shop.slotDialog", "the shop's slot dialog is open", [] { return Shown(kShopDialogs); });
    // A bar counts only if its object is active in the scene and its own flag is set as well.
    r.Add("npc.healthBars", "health bars shown over characters in the city", [] {
        int shown = 0;
        for (WorldStatBar* bar : engine::FindObjectsOfType<WorldStatBar>())
            if (bar->gameObject().ActiveInHierarchy() && bar->isSetActive) ++shown;
        return Value(static_cast<double>(shown));
    });
    // Takes the first bar in the order the search returns them, not the nearest one. An empty
    // result means no bar shows, while 0 means one shows with nothing left in it.
    r.Add("npc.healthBarFill", "the fill of the first health bar shown over a character (0..1; none when none shows)", [] {
        for (WorldStatBar* bar : engine::FindObjectsOfType<WorldStatBar>())
            if (bar->gameObject().ActiveInHierarchy() && bar->isSetActive) return Value(static_cast<double>(bar->percentage));
        return Value{};
    });
}

}  // namespace content
