/*
 * Builds the achievement and quest pop-ups, fills the event hub with the game's achievements and
 * implements two service interfaces over the quest panel and the collectibles manager. Both
 * pop-ups share one skeleton, a holder with a hidden view, then add their own content and are
 * linked to the UIGame on the HUD's parent. The panels are built before the hub is sought, so a
 * scene without a hub still gets them. Quest offers go straight to the current quest panel, while
 * collection watchers are called back through the manager's events.
 */
#include "content/Achievements.h"

#include <memory>
#include <string>
#include <utility>

#include "content/HudStyle.h"
#include "content/SortedCanvas.h"
#include "content/ServicesJoin.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "missions/Achievements.h"
#include "missions/CompletionPanels.h"
#include "missions/GameEventManager.h"
#include "ui/ItemViews.h"
#include "ui/UIGame.h"
#include "weapons/CollectionPickUpsManager.h"

namespace content {
using engine::GameObject;
using hud::Place;

namespace {

constexpr int kPanelOrder = 22;  // over the HUD and its dialogs, under a full-screen ad
constexpr engine::Color kCard{0.06f, 0.07f, 0.1f, 0.94f};
constexpr engine::Color kGold{1.0f, 0.78f, 0.15f, 1};

// ---- the pop-ups

GameObject* RowTemplate(const char* name, const char* sprite, float width) {
    // No parent is given to CreateAsset, and the RectTransform is added by hand because Place
    // needs one; CreateUIObject brings its own.
    GameObject* row = GameObject::CreateAsset(name);
    row->AddComponent<engine::RectTransform>();
    Place(*row, {0.5f, 1}, {0, 0}, {width, 60});
    auto* primitive = row->AddComponent<BonusInfoPrimitive>();
    float labelLeft = 0;
    if (sprite) {
        GameObject* icon = engine::CreateUIObject("Icon", &row->transform());
        Place(*icon, {0, 0.5f}, {0, 0}, {56, 56});
        auto* image = icon->AddComponent<engine::Image>();
        image->SetSprite(sprite);
        image->SetRaycastTarget(false);
        primitive->m_Icon.Reset(image);
        // The label starts past the 56-wide icon with a gap of 16 and takes what is left: in a 420
        // row, 420 - 72 = 348. Without an icon it keeps 0 and the full width, centred.
        labelLeft = 72;
    }
    engine::Text* label = hud::Label(*row, "Label", {0, 0.5f}, {labelLeft, 0}, {width - labelLeft, 60}, "", 32,
                                     sprite ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    primitive->m_Label.Reset(label);
    return row;
}

// The holder keeps the controller awake; its "View" is what opens and closes.
template <class Panel>
Panel* PanelHolder(GameObject& hud, const char* name, const char* title, float height) {
    GameObject* holder = engine::CreateUIObject(name, &hud.transform());
    Place(*holder, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* panel = holder->AddComponent<Panel>();
    GameObject* view = engine::CreateUIObject("View", &holder->transform());
    Place(*view, {0.5f, 0.5f}, {0, 0}, {760, height});
    OnTop(*view, kPanelOrder);
    view->AddComponent<engine::Image>()->SetColor(kCard);
    hud::Label(*view, "Title", {0.5f, 1}, {0, -24}, {700, 64}, title, 46)->SetColor(kGold);
    view->SetActive(false);
    panel->m_ViewPanel.Reset(view);
    panel->m_InfoPrimitiveMoneyObject.Reset(RowTemplate("RewardMoneyRow", "Coin", 420));
    panel->m_InfoPrimitiveGemObject.Reset(RowTemplate("RewardGemRow", "Gem", 420));
    panel->m_InfoPrimitiveEXPObject.Reset(RowTemplate("RewardExpRow", "Star", 420));
    panel->m_InfoPrimitiveItemObject.Reset(RowTemplate("RewardItemRow", "Star", 420));
    return panel;
}

GameObject* Rows(GameObject& view, float top, float height) {
    GameObject* rows = engine::CreateUIObject("Rewards", &view.transform());
    Place(*rows, {0.5f, 1}, {0, top}, {700, height});
    auto* layout = rows->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 4;
    // Without forced expansion the rows keep their own height instead of spreading over the area:
    // two 60-high rows with the spacing take 60 + 4 + 60 = 124 from the top.
    layout->childForceExpandHeight = false;
    layout->childForceExpandWidth = false;
    layout->childAlignment = engine::TextAnchor::UpperCenter;
    return rows;
}

template <class Panel>
engine::Button* OkButton(Panel& panel, GameObject& view) {
    engine::Button* ok = hud::ButtonWith(view, "OK", {0.5f, 0}, {0, 30}, {240, 80}, "OK", hud::kAccent);
    // The click holds a Ref and tests it, so a press after the panel is gone does nothing.
    engine::Ref<Panel> ref(&panel);
    ok->OnClick().AddListener(panel, [ref] {
        if (ref) ref->Confirm();
    });
    return ok;
}

// ---- the achievements

template <class Kind>
Kind* Add(GameObject& hub, const char* name, const char* description, int32_t money, bool gems = false, int32_t experience = 0) {
    // The name serves both as the object's name and as the achievement's. Gems have no amount of
    // their own: `money` 50 with `gems` true stores 50 in MoneyReward and flags it as gems.
    auto* a = GameObject::Create(name, &hub.transform())->AddComponent<Kind>();
    a->achievementName = name;
    a->achievementDiscription = description;
    a->achievementPicture = engine::Sprite{"Star", {}};
    a->Rewards.MoneyReward = money;
    a->Rewards.RewardInGems = gems;
    a->Rewards.ExperienceReward = experience;
    return a;
}

void AddGameAchievements(GameObject& hub) {
    Add<DieAchievment>(hub, "Unlucky", "Die 10 times", 500);
    Add<GetLevellAchievement>(hub, "Grown up", "Reach level 20", 50, true);
    Add<KillAchievement>(hub, "Hitman", "Take down 100 people", 2000);
    Add<GetStoreAchievement>(hub, "Shopaholic", "Buy 10 things in the shop", 20, true);
    Add<DrownTankAchievement>(hub, "Submarine", "Drown a tank", 1000);
    // Add returns the concrete kind, so the list specific to it can be filled in place. Its five
    // causes follow the order of the description; keep the two in step.
    Add<SuicideAchievment>(hub, "Stuntman", "Drown, fall, blow up, crash and get shot", 30, true)->deathYouNeed = {
        DethType::Drowing, DethType::Falling, DethType::Explosion, DethType::CarAccident, DethType::Shooting};
    Add<CarThiefAchievement>(hub, "Car thief", "Drive off in a sedan, a sports car, a truck and a helicopter", 1500)->carsYouNeed = {
        VehicleList::Universal, VehicleList::Arancione, VehicleList::Van, VehicleList::Helicopter};
    Add<TaxiDriverAchievement>(hub, "Taxi driver", "Drive a taxi for 10 minutes", 1500);
    // The explicit false is needed to reach the last argument: 1000 money, not gems, plus 100
    // experience.
    Add<GetVelmoraCollectionAchievement>(hub, "Velmora collector", "Find every Velmora", 1000, false, 100);
    Add<GetOrvantaCollectionAchievement>(hub, "Orvanta collector", "Find every Orvanta", 1000, false, 100);
    Add<GetOrmeloCollectionAchievement>(hub, "Ormelo collector", "Find every Ormelo", 1000, false, 100);
}

// ---- the joins

class QuestOffers final : public IQuestOffers {
public:
    void OfferToBuy(const std::string& message, BuyItemReward& reward) override {
        // With no current panel the offer is dropped; nothing is queued for later.
        if (QwestCompleteViewController* panel = QwestCompleteViewController::Current()) panel->ShowBuyItemPanel(message, reward);
    }
};

class CollectionProgress final : public ICollectionProgress {
public:
    void WatchCollection(const engine::Object& owner, int32_t collectionType, std::function<void(int32_t, int32_t)> initialised,
                         std::function<void()> taken) override {
        // Asked while the scene wakes, the collectibles may not have registered yet.
        CollectionPickUpsManager* manager = CollectionPickUpsManager::Instance();
        if (!manager) manager = engine::FindObjectOfType<CollectionPickUpsManager>(true);
        if (!manager) return;
        const auto type = static_cast<CollectionPickUpsManager::CollectionTypes>(collectionType);
        engine::Ref<CollectionPickUpsManager> ref(manager);
        // One callable serves both paths below, the init event and the immediate call. It reads
        // the counts when it runs, not when it is made, and passes the total first, then the
        // taken.
        auto copy = [ref, type, initialised] {
            if (ref) initialised(ref->Total(type), ref->Taken(type));
        };
        manager->OnManagerInitAction.Add(owner, copy);
        // The event carries the type of the item taken; other types are filtered out before the
        // caller hears of them.
        manager->OnElementTakenEvent.Add(owner, [type, taken](CollectionPickUpsManager::CollectionTypes of) {
            if (of == type) taken();
        });
        // An owner that subscribes after initialisation would otherwise wait for an event that has
        // already passed, so it gets its counts right away.
        if (manager->Initialized()) copy();
    }
};

}  // namespace

void BuildCompletionPanels(GameObject& hud) {
    auto* achievement = PanelHolder<AchievmentCompleteViewController>(hud, "AchievementComplete", "ACHIEVEMENT UNLOCKED", 560);
    GameObject& achievementView = *achievement->m_ViewPanel;
    GameObject* icon = engine::CreateUIObject("Icon", &achievementView.transform());
    Place(*icon, {0.5f, 1}, {0, -100}, {110, 110});
    auto* iconImage = icon->AddComponent<engine::Image>();
    iconImage->SetColor(kGold);
    iconImage->SetRaycastTarget(false);
    achievement->m_AchieveIcon.Reset(iconImage);
    achievement->m_AchieveName.Reset(hud::Label(achievementView, "Name", {0.5f, 1}, {0, -220}, {700, 56}, "", 40));
    achievement->m_RewardContent.Reset(&Rows(achievementView, -286, 160)->transform());
    OkButton(*achievement, achievementView);

    auto* quest = PanelHolder<QwestCompleteViewController>(hud, "QuestComplete", "QUEST COMPLETE", 560);
    GameObject& questView = *quest->m_ViewPanel;
    quest->m_InfoPrimitiveMessage.Reset(RowTemplate("RewardMessageRow", nullptr, 700));
    quest->m_RewardContent.Reset(&Rows(questView, -100, 300)->transform());
    engine::Button* ok = OkButton(*quest, questView);
    // OK moves right to make room for Buy: the two are 280 apart and 240 wide, leaving 40 between
    // them. It keeps this place while Buy is hidden.
    ok->GetComponent<engine::RectTransform>()->SetAnchoredPosition({140, 30});
    engine::Button* buy = hud::ButtonWith(questView, "Buy", {0.5f, 0}, {-140, 30}, {240, 80}, "BUY", {0.2f, 0.6f, 0.3f, 1});
    buy->gameObject().SetActive(false);
    quest->buyButton.Reset(&buy->gameObject());
    // Closing drops the offer: its buy button pays nothing afterwards.
    engine::Ref<QwestCompleteViewController> questRef(quest);
    ok->OnClick().AddListener(*quest, [questRef] {
        if (questRef) questRef->ClearBuyButton();
    });

    // With no parent, or no UIGame on it, the panels still exist but are not linked to the game's
    // UI.
    if (GameObject* root = hud.transform().Parent() ? &hud.transform().Parent()->gameObject() : nullptr)
        if (UIGame* ui = root->GetComponent<UIGame>()) {
            ui->achievmentUI.Reset(&achievement->gameObject());
            ui->questCompleteUI.Reset(&quest->gameObject());
        }
}

void BuildAchievements(const CityLayout&) {
    if (GameObject* hud = GameObject::Find("HUD")) BuildCompletionPanels(*hud);
    // The scene's objects wake once it is built: the hub then gathers these as its children.
    GameEventManager* hub = engine::FindObjectOfType<GameEventManager>(true);
    if (!hub) return;
    AddGameAchievements(hub->gameObject());
    // A hub that has already woken would miss children added now, so it is told to initialise them
    // here. IsInitialized is asked before Instance, and the comparison limits this to the hub that
    // is the active instance.
    if (GameEventManager::IsInitialized() && &GameEventManager::Instance() == hub) hub->InitAchievements();
}

void JoinAchievementServices(Services& table) {
    // Both implementations are local to this file, so other code reaches them through the
    // interfaces in this table.
    JoinOnce<IQuestOffers, QuestOffers>(table.questOffers);
    JoinOnce<ICollectionProgress, CollectionProgress>(table.collections);
}

}  // namespace content
