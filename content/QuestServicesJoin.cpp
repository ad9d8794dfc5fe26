/*
 * Answers the quest side's calls for dialogs, feed messages, shop items and vehicles by passing
 * them to the managers that own those things, and carries purchases the other way, into the game
 * event sink. JoinQuestServices puts one adapter into each slot of the table and hands the table
 * on for the pickups; JoinQuestShop subscribes to a shop's bought event. The adapters keep no
 * state: each call looks its manager up afresh, so the join itself needs none of those managers to
 * be up.
 */
#include "content/FrameworkHooks.h"
#include "content/QuestPickupsJoin.h"

#include <array>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "framework/ItemsManager.h"
#include "framework/PoolManager.h"
#include "missions/DialogManager.h"
#include "missions/GameEventManager.h"
#include "missions/QuestServices.h"
#include "content/ServicesJoin.h"
#include "ui/InGameLogManager.h"
#include "ui/ShopManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"
#include "vehicles/VehicleSpecific.h"

namespace content {

namespace {
// The model names the quest document uses, by VehicleList value.
constexpr std::array<const char*, 30> kVehicleModelNames = {
    "None", "F80Guard", "Pregunta", "Alpine", "SteelSnake", "ZBird", "Arancione", "SkyRay", "Cervo", "Bike",
    "MamasCar", "Jeep", "Van", "Universal", "Ambulance", "Police", "Helicopter", "MotoCrosser", "ShadowFighter",
    "RateSpacer", "Avalanche", "Longcarr", "Hammster", "Taxi", "Bigfoot", "Spider", "Steam", "Skull",
    "NimbusOver9K", "HoneyBadger",
};

// QuestItem, and any value without a case, reaches the return after the switch, so a newly added
// message kind is shown as a quest item until it gets a case of its own.
MessageType FeedType(QuestMessage type) {
    switch (type) {
        case QuestMessage::QuestStart: return MessageType::QuestStart;
        case QuestMessage::QuestFinished: return MessageType::QuestFinished;
        case QuestMessage::QuestFailed: return MessageType::QuestFailed;
        case QuestMessage::AddQuestTime: return MessageType::AddQuestTime;
        case QuestMessage::Money: return MessageType::Money;
        case QuestMessage::Gems: return MessageType::Gems;
        case QuestMessage::Experience: return MessageType::Experience;
        case QuestMessage::Item: return MessageType::Item;
    }
    return MessageType::QuestItem;
}

// Null before the event manager is initialized and while it holds no Event, so test the result.
// The manager keeps ownership: fetch the sink for each event instead of storing it.
IEvent* Sink() { return GameEventManager::IsInitialized() ? GameEventManager::Instance().Event.get() : nullptr; }

// Once the player's body is out of the car, it goes back to the pool (or away, when no pool owns
// it); a transformer keeps its vehicle form.
engine::Routine RemoveWhenLeft(engine::Ref<DrivableVehicle> vehicle) {
    // Polls once a frame. The reference is resolved again on each pass because the vehicle can be
    // destroyed while the routine is suspended; a raw pointer kept across the wait could dangle.
    while (true) {
        DrivableVehicle* v = vehicle.Get();
        if (!v) co_return;
        PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
        HitEntity* player = interactions ? interactions->Player.Get() : nullptr;
        // A missing interactions manager or player counts as having left, so the vehicle is still
        // cleaned up instead of being waited on without end.
        if (!player || !player->transform().IsChildOf(v->transform())) break;
        co_await engine::NextFrame{};
    }
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    // Read after the wait, not before it, so it is the player's form at the moment he is out that
    // decides.
    if (interactions && interactions->PlayerIsTransformer) co_return;
    if (DrivableVehicle* v = vehicle.Get()) {
        engine::GameObject* object = &v->gameObject();
        // The order matters: the pool is asked only when its manager is up, and the object is
        // destroyed only when there is no manager or ReturnToPool declines it.
        if (!PoolManager::IsInitialized() || !PoolManager::Instance().ReturnToPool(object)) engine::Destroy(object);
    }
}

class QuestFeed final : public IQuestFeed {
public:
    void PostMessage(QuestMessage type, const std::string& text) override {
        if (InGameLogManager::IsInitialized()) InGameLogManager::Instance().RegisterNewMessage(FeedType(type), text);
    }
};

class QuestShop final : public IQuestShop {
public:
    std::string ItemName(int id) const override {
        // An unknown id gives an empty name, not an error.
        GameItem* item = ItemsManager::Instance().GetItem(id);
        return item ? item->ShopVariables.Name : std::string();
    }
    // Id 0 is the answer for a null item, so callers can read it as no item.
    int ItemId(const GameItem* item) const override { return item ? item->ID : 0; }
    bool IsBought(int id) const override { return ShopManager::BoughtAlredy(id); }
    void Give(int id, bool purchase) override {
        GameItem* item = ItemsManager::Instance().GetItem(id);
        // An unknown id or an absent shop makes this a silent no-op; the caller is not told that
        // nothing was given.
        if (ShopManager* shop = ShopManager::Instance(); shop && item) shop->Give(item, purchase);
    }
};

class QuestVehicles final : public IQuestVehicles {
public:
    QuestVehicleFacts VehicleFacts(const DrivableVehicle& vehicle) const override {
        QuestVehicleFacts facts;
        // The cast only lets the getters below be called; nothing is assigned through it.
        auto& v = const_cast<DrivableVehicle&>(vehicle);
        // A vehicle without a specific prefab counts as None. The unsigned cast lets the single
        // comparison below cover both ends of the table: 9 gives "Bike" and 29 gives
        // "HoneyBadger", while 30, or a negative value turned huge, gives "None".
        auto model = static_cast<size_t>(v.VehicleSpecificPrefab ? v.VehicleSpecificPrefab->Name : VehicleList::None);
        facts.modelName = model < kVehicleModelNames.size() ? kVehicleModelNames[model] : "None";
        facts.type = v.GetVehicleType();
        engine::Rigidbody* body = v.MainRigidbody();
        // The main rigidbody's position wins over the root's, as the body may sit on another
        // object; the root serves only when there is no body.
        facts.position = body ? body->transform().Position() : v.transform().Position();
        return facts;
    }
    DrivableVehicle* DrivenVehicle() const override {
        PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
        return interactions ? interactions->LastDrivableVehicle.Get() : nullptr;
    }
    void RemoveVehicle(DrivableVehicle& vehicle) override {
        // The routine runs on the interactions manager, not on the vehicle it is about to remove,
        // and this call does not wait for the player to get out. Without that manager the vehicle
        // stays.
        if (PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance())
            interactions->StartCoroutine(RemoveWhenLeft(engine::Ref<DrivableVehicle>(&vehicle)));
    }
};

// Without the dialog manager a quest's dialog is only recorded.
class QuestDialogs final : public IQuestDialogs {
public:
    void StartDialog(const std::string& text) override {
        if (DialogManager::IsInitialized()) DialogManager::Instance().StartDialog(text);
    }
};

}  // namespace

void JoinQuestServices(Services& table) {
    JoinOnce<IQuestDialogs, QuestDialogs>(table.questDialogs);
    JoinOnce<IQuestFeed, QuestFeed>(table.questFeed);
    JoinOnce<IQuestShop, QuestShop>(table.questShop);
    JoinOnce<IQuestVehicles, QuestVehicles>(table.questVehicles);
    JoinQuestPickups(table);
}

// Opening the shop is no shop event: only what it sells or grants counts.
void JoinQuestShop(ShopManager& shop) {
    shop.ItemBoughtEvent.Add([](GameItem& item) {
        // The sink is looked up at each purchase, so the shop can be joined before the event
        // manager exists; purchases made until then are not reported. One purchase raises two
        // events, the general shop event first and then the one that names the item.
        if (IEvent* sink = Sink()) {
            sink->GetShopEvent();
            sink->BuyItemEvent(&item);
        }
    });
}

}  // namespace content
