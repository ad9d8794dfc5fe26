#include "content/CheatsPanel.h"

#include <functional>

#include "content/HudStyle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "character/HitEntity.h"
#include "missions/CheatManager.h"
#include "missions/GameEventManager.h"
#include "missions/Tasks.h"
#include "ui/MiniMap.h"

namespace content {

#if GAME_CHEATS

namespace {

// A one-task errand that sends the player to the shop for a cap, to try the buy-item highlights
// without playing up to a quest that asks for a purchase. Once per run.
void StartShopErrand() {
    if (!GameEventManager::IsInitialized()) return;
    GameEventManager& hub = GameEventManager::Instance();
    // A second press finds the quest by name and stops here, so it is neither listed nor started
    // twice.
    if (hub.FindByName(kShopErrand)) return;
    auto quest = std::make_shared<Qwest>();
    quest->Name = kShopErrand;
    quest->QwestTitle = "Shop errand";
    auto task = std::make_shared<BuyGameItemTask>();
    task->TaskText = "Buy a cap in the shop";
    // The id decides which purchase counts, while the text above is only shown, so the two must be
    // changed together.
    task->ItemID = 22;
    quest->TasksList.push_back(task);
    // The quest is entered in both of the hub's lists before it is started, as a quest of the
    // game's own would be known to the hub.
    hub.allQwests.push_back(quest);
    hub.availableQwests.push_back(quest);
    hub.StartQwest(quest);
}

}  // namespace

bool CheatsBuiltIn() { return true; }

void BuildCheatsPanel(engine::GameObject& managers) {
    using Game::Character::Cheats::CheatManager;
    engine::GameObject* hud = engine::GameObject::Find("HUD");
    // Without a HUD nothing is made, not even the manager.
    if (!hud) return;
    // The opening button sits under the pause button; the panel of cheat buttons beside it.
    engine::GameObject* holder = engine::CreateUIObject("Cheats", &hud->transform());
    auto* rect = holder->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* canvas = holder->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(5);
    engine::Button* open = hud::ButtonWith(*holder, kCheatsButton, {1, 1}, {-24, -140}, {100, 70}, "Cheat", {0.55f, 0.35f, 0.05f, 0.9f});
    engine::GameObject* panel = engine::CreateUIObject(kCheatsPanel, &holder->transform());
    // Nine rows at a step of 80, starting 20 down, put the last at -660, and its height of 66 ends
    // at -726. A tenth would start at -740, the panel's bottom edge, so more rows need a taller
    // panel.
    hud::Place(*panel, {1, 1}, {-140, -140}, {300, 740});
    panel->AddComponent<engine::Image>()->SetColor({0.06f, 0.07f, 0.1f, 1});

    engine::GameObject* object = engine::GameObject::Create("CheatManager", &managers.transform());
    object->SetActive(false);  // wakes with its panel set
    auto* cheats = object->AddComponent<CheatManager>();
    // The manager is given the whole holder, so whatever it does to its panel includes the opening
    // button.
    cheats->cheatPanel.Reset(holder);
    engine::Ref<CheatManager> c(cheats);
    // Pairs a button with the manager method it calls, so a new cheat without arguments takes just
    // one more entry.
    struct Row {
        const char* name;
        const char* text;
        void (CheatManager::*act)();
    };
    const Row rows[] = {
        {"AddExperience", "+1M exp", &CheatManager::AddExperience}, {"AddHealth", "+Health", &CheatManager::AddHealth},
        {"ResetStamina", "Stamina", &CheatManager::ResetStamina},   {"AddMoney", "+1M coins", &CheatManager::AddMoney},
        {"AddGems", "+10k gems", &CheatManager::AddGems},           {"GetWeapon", "Weapon $", &CheatManager::GetWeapon},
        {"CompleteTask", "Task done", &CheatManager::CompleteTask}, {"Teleport", "To waypoint", &CheatManager::Teleport},
    };
    float y = -20;
    for (const Row& row : rows) {
        engine::Button* button = hud::ButtonWith(*panel, row.name, {0.5f, 1}, {0, y}, {270, 66}, row.text, {0.3f, 0.34f, 0.42f, 1});
        // Copied out because the table is local and gone by the time of a click; the handler must
        // not refer to the row itself.
        auto act = row.act;
        button->OnClick().AddListener(*cheats, [c, act] {
            if (CheatManager* m = c.Get()) (m->*act)();
        });
        y -= 80;
    }
    engine::Button* errand = hud::ButtonWith(*panel, "ShopErrand", {0.5f, 1}, {0, y}, {270, 66}, "Buy task", {0.3f, 0.34f, 0.42f, 1});
    errand->OnClick().AddListener(*cheats, [] { StartShopErrand(); });
    panel->SetActive(false);
    engine::Ref<engine::GameObject> p(panel);
    // The button flips the panel's own active flag: hidden at first, shown by the first press,
    // hidden by the next.
    open->OnClick().AddListener(*cheats, [p] {
        if (p) p->SetActive(!p->ActiveSelf());
    });
    object->SetActive(true);
}

#else

// These keep callers free of conditions: they can ask or build in either configuration, and here
// nothing is added.
bool CheatsBuiltIn() { return false; }
void BuildCheatsPanel(engine::GameObject&) {}

#endif

}  // namespace content
