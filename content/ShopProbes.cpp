/*
 * Registers named queries that report the state of the shop and its preview stage. The lambdas
 * capture nothing and look their manager up again on every call, so the probes can be registered
 * before any manager exists. When a manager or object is absent, a probe answers with a fallback
 * ("none", false, 0 or an empty Value) instead of dereferencing null.
 */
#include "content/ShopProbes.h"

#include <string>

#include "engine/core/GameObject.h"
#include "framework/ItemsManager.h"
#include "ui/PreviewManager.h"
#include "ui/ShopManager.h"

namespace content {
namespace {
using engine::play::Value;

// Accepts null, so callers can pass a failed lookup straight in and still get a printable name.
std::string NameOf(const GameItem* item) { return item ? item->ShopVariables.Name : std::string("none"); }
}  // namespace

void AddShopProbes(engine::play::ProbeRegistry& r) {
    r.Add("shop.open", "the shop is open (its screen shown, the game held)", [] { return Value(ShopManager::shopOpen && ShopManager::IsOpen()); });
    r.Add("shop.category", "the open category's name (\"none\")", [] {
        ShopManager* shop = ShopManager::Instance();
        // Either missing step, no shop or no active category, ends as a null item and so as
        // "none".
        ShopCategory* c = shop ? shop->ActiveCategory.Get() : nullptr;
        return Value(NameOf(c ? c->GetGameItem() : nullptr));
    });
    r.Add("shop.selected", "the selected item's name (\"none\")", [] {
        ShopManager* shop = ShopManager::Instance();
        return Value(NameOf(shop ? shop->CurrentSelectedItem : nullptr));
    });
    r.Add("shop.exchange", "the gems-for-coins exchange is shown", [] {
        ShopManager* shop = ShopManager::Instance();
        engine::GameObject* panel = shop ? shop->BuyMoneyPanel.Get() : nullptr;
        return Value(panel && panel->ActiveInHierarchy());
    });
    r.Add("shop.exchangeTarget", "the coins the exchange was opened to bring in", [] {
        ShopManager* shop = ShopManager::Instance();
        return Value(static_cast<double>(shop ? shop->moneyPanelTarget : 0));
    });
    r.Add("shop.owned", "the names of the owned catalogue items, joined by \", \"", [] {
        std::string out;
        // Coin purchases come first, then gem purchases. The count is not read, so an item bought
        // three times is named once; an id present in both maps is named twice.
        for (auto* map : {&ShopManager::BoughtItemsCoins, &ShopManager::BoughtItemsGems})
            for (auto& [id, count] : *map) {
                if (!out.empty()) out += ", ";
                out += NameOf(ItemsManager::Instance().GetItem(id));
            }
        return Value(out);
    });
    r.Add("preview.item", "the item on the shop's preview stage (\"none\")", [] {
        PreviewManager* p = PreviewManager::Instance();
        // A shownItem of 0 is answered as "none" without asking the registry.
        return Value(NameOf(p && p->shownItem ? ItemsManager::Instance().GetItem(p->shownItem) : nullptr));
    });
    r.Add("preview.model", "the selected item's own model is on the stage (not the dummy's outfit alone)", [] {
        PreviewManager* p = PreviewManager::Instance();
        return Value(p && p->currentPreviewObject.Get() != nullptr);
    });
    r.Add("preview.turn", "degrees the preview's turntable has turned about the up axis", [] {
        PreviewManager* p = PreviewManager::Instance();
        PreviewRotator* rotator = p ? p->rotator.Get() : nullptr;
        // An empty Value, not 0, when there is no rotator, so "no turntable" can be told from "not
        // turned yet".
        return rotator ? Value(static_cast<double>(rotator->transform().LocalRotation().EulerAngles().y)) : Value{};
    });
}

}  // namespace content
