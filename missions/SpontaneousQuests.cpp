/*
 * Draws reward items, starts spontaneous sales quests at random and sells the reward when such a
 * quest completes. StartSpontaiousQuest holds the drawn car and weapon, the chosen branch and the
 * discount, which the offer code reads back through Spontaneous(). questTimer rolls at intervals
 * and asks the event manager to start a quest. On completion, QuestForBuyItem prices the drawn
 * item and shows the offer, and BuyItem takes the money and grants the item.
 */
#include "missions/SpontaneousQuests.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "framework/PlayerInfoManager.h"
#include "framework/PoolManager.h"
#include "missions/GameEventManager.h"
#include "missions/QuestServices.h"

namespace {
// Checked first because Instance() throws when the scene has no such object.
StartSpontaiousQuest* Spontaneous() {
    return StartSpontaiousQuest::IsInitialized() ? &StartSpontaiousQuest::Instance() : nullptr;
}
// With no shop service, every item counts as not bought.
bool Bought(int32_t id) { const IQuestShop* shop = Services::Current().questShop.Get();
    return shop && shop->IsBought(id); }
}  // namespace

// ---- the offer

int32_t BuyItemReward::takeRewardId() const {
    // Reads the current draw each time, so a new draw changes what an existing offer refers to. 0
    // stands for no scene object or no drawn item.
    StartSpontaiousQuest* s = Spontaneous();
    GameItem* item = !s ? nullptr : rewardIsACarNotAWeapon ? s->rewardItemCar : s->rewardItemWeapon;
    return item ? item->ID : 0;
}

bool BuyItemReward::IsHaveBuyReward() const { return ItemsManager::Instance().GetItem(takeRewardId()) != nullptr; }

int32_t BuyItemReward::OfferPrice() const {
    GameItem* item = ItemsManager::Instance().GetItem(takeRewardId());
    if (!item) return 0;
    StartSpontaiousQuest* s = Spontaneous();
    // Without the scene object the full price applies.
    const float discount = s ? s->discountValue : 1.0f;
    // nearbyint rounds in the default mode: to the nearest, halves to even.
    auto price = static_cast<int32_t>(std::nearbyint(static_cast<float>(item->ShopVariables.price) * discount));
    // Converted after rounding, so the rounding is in whole gems: 5 gems at 0.5 is 2.5, rounds to
    // 2, and a car then costs 1000, not 1250.
    if (item->ShopVariables.gemPrice) price *= rewardIsACarNotAWeapon ? kGemsToMoneyCar : kGemsToMoneyWeapon;
    return price;
}

bool BuyItemReward::BuyItem() {
    GameItem* item = ItemsManager::Instance().GetItem(takeRewardId());
    PlayerInfoManager* info = PlayerInfoManager::Instance();
    // Compares and charges the price stored when the offer was made, without working it out again.
    // A balance equal to the price is enough.
    if (!item || !info || price > PlayerInfoManager::Money()) return false;
    info->ChangeInfoValue(PlayerInfoType::Money, -price, false);
    if (GameEventManager::IsInitialized())
        if (auto& sink = GameEventManager::Instance().Event) {
            sink->GetShopEvent();
            sink->BuyItemEvent(item);
        }
    if (IQuestShop* shop = Services::Current().questShop.Get()) shop->Give(item->ID, true);
    return true;
}

void BuyItemReward::Describe(engine::RecordBuilder<BuyItemReward>& r) {
    // The price is left out of the record, since MoveToTask sets it anew for each offer.
    r.Name("BuyItemReward")
        .Field("isBuyRewardActive", &BuyItemReward::isBuyRewardActive)
        .Field("rewardItemID", &BuyItemReward::rewardItemID)
        .Field("rewardIsACarNotAWeapon", &BuyItemReward::rewardIsACarNotAWeapon);
}

void QuestForBuyItem::MoveToTask(BaseTask* task) {
    Qwest::MoveToTask(task);
    // Only the completing step offers: a nested step may have completed the quest already.
    if (task || !buyItemReward.isBuyRewardActive) return;
    if (!buyItemReward.IsHaveBuyReward()) return;
    // Stored before the offer is shown, so that the price presented is the one BuyItem charges.
    buyItemReward.price = buyItemReward.OfferPrice();
    if (IQuestOffers* offers = Services::Current().questOffers.Get()) offers->OfferToBuy(kOfferMessage, buyItemReward);
}

void QuestForBuyItem::Describe(engine::RecordBuilder<QuestForBuyItem>& r) {
    r.Name("QuestForBuyItem").Base<Qwest>().Field("buyItemReward", &QuestForBuyItem::buyItemReward);
}

// ---- the spontaneous quests

GameItem* StartSpontaiousQuest::takeRandomItemFromArray(const std::vector<int32_t>& items) {
    if (items.empty()) return nullptr;
    ItemsManager& registry = ItemsManager::Instance();
    int index = engine::Random::Range(0, static_cast<int>(items.size()) - 1);
    if (!Bought(items[index]))
        if (GameItem* item = registry.GetItem(items[index])) return item;
    // The draw was owned or unknown to the registry, so take the first entry in list order that is
    // neither. With 10, 11, 12 listed and 10 owned, a draw of 10 gives 11. Null means nothing is
    // left to give.
    for (int32_t id : items)
        if (!Bought(id))
            if (GameItem* item = registry.GetItem(id)) return item;
    return nullptr;
}

// Several quests may share the branch name and all are returned; quests of other types are
// skipped. The pointers are borrowed from the event manager's list and must not outlive its
// quests.
std::vector<QuestForBuyItem*> StartSpontaiousQuest::BranchQuests() const {
    std::vector<QuestForBuyItem*> out;
    if (spontaneousQuestBranche.empty() || !GameEventManager::IsInitialized()) return out;
    for (const auto& q : GameEventManager::Instance().allQwests)
        if (q->Name == spontaneousQuestBranche)
            if (auto* buy = dynamic_cast<QuestForBuyItem*>(q.get())) out.push_back(buy);
    return out;
}

void StartSpontaiousQuest::RandomiseTheRewards() {
    // With no branch chosen there are no quests to tell which kind is needed, so both are drawn,
    // and a null result does not switch anything off.
    if (spontaneousQuestBranche.empty()) {
        rewardItemWeapon = takeRandomItemFromArray(bunchOfWeaponRewards);
        rewardItemCar = takeRandomItemFromArray(bunchOfVehicleRewards);
        return;
    }
    for (QuestForBuyItem* quest : BranchQuests()) {
        bool car = quest->buyItemReward.rewardIsACarNotAWeapon;
        // A reference to the member, so the draw below lands in the matching field. Two quests of
        // the same kind draw twice and share the later result.
        GameItem*& drawn = car ? rewardItemCar : rewardItemWeapon;
        drawn = takeRandomItemFromArray(car ? bunchOfVehicleRewards : bunchOfWeaponRewards);
        if (!drawn) {
            spontaneousQuestBranche.clear();  // everything owned: nothing left to sell here
            return;
        }
    }
}

void StartSpontaiousQuest::DeactivateSpontatiousQuestInCaseIfItemIsBought() {
    // Looks only at the rewards already drawn and draws nothing itself. One quest without a reward
    // of its kind switches the whole branch off; with no branch the list is empty and nothing
    // happens.
    for (QuestForBuyItem* quest : BranchQuests())
        if (!(quest->buyItemReward.rewardIsACarNotAWeapon ? rewardItemCar : rewardItemWeapon)) {
            spontaneousQuestBranche.clear();
            return;
        }
}

void StartSpontaiousQuest::SummonCar(const engine::Vector3& position) {
    // The previous car goes first, so at most one quest car is held, and none remains if the new
    // one can't be made.
    HideTheCar();
    auto* vehicle = rewardItemCar ? ItemsManager::Instance().GetItemAs<GameItemVehicle>(rewardItemCar->ID) : nullptr;
    engine::GameObject* prefab = vehicle ? engine::Templates::Get(vehicle->VehiclePrefab) : nullptr;
    if (!prefab || !PoolManager::IsInitialized()) return;
    questCar = PoolManager::Instance().GetFromPool(prefab, position, engine::Quaternion::Identity());
}

void StartSpontaiousQuest::HideTheCar() {
    engine::GameObject* car = questCar.Get();
    questCar = nullptr;
    if (!car) return;
    // A car the pool does not take back is destroyed instead, so it doesn't stay in the scene.
    if (!PoolManager::IsInitialized() || !PoolManager::Instance().ReturnToPool(car)) engine::Destroy(car);
}

void StartSpontaiousQuest::Start() {
    // Runs before the branch is chosen below, so unless a branch was already set this draws both a
    // weapon and a car.
    RandomiseTheRewards();
    // The scene time keeps the choice deterministic; it always falls inside the list.
    if (!spontaneousQuestBranches.empty()) {
        // Whole seconds, wrapped by the list size: at 125.8 s with 4 branches, 125 % 4 picks index
        // 1.
        auto seconds = static_cast<size_t>(engine::Time::UnscaledTime());
        spontaneousQuestBranche = spontaneousQuestBranches[seconds % spontaneousQuestBranches.size()];
    }
    timerTime = timeBeforQuestRun;
    if (probability < 0) probability = 1;
}

void questTimer::Start() {
    if (StartSpontaiousQuest* s = Spontaneous()) {
        // A negative value is handled here too, so the result does not depend on which Start runs
        // first.
        probability = s->probability < 0 ? 1 : s->probability;
        timeBeforQuestRun = s->timeBeforQuestRun;
    }
    timerTime = timeBeforQuestRun;
}

void questTimer::Update() {
    timerTime -= engine::Time::DeltaTime();
    if (timerTime >= 0) return;
    // Rearmed before the checks below, so a failed roll or a running timed quest costs a full
    // interval rather than a retry on the next frame.
    timerTime = timeBeforQuestRun;
    if (!GameEventManager::IsInitialized()) return;
    GameEventManager& hub = GameEventManager::Instance();
    // At a probability of 0.1 about one roll in ten goes on; at 1 the roll does not hold it back.
    if (engine::Random::Value() > probability || hub.TimeQwestActive()) return;
    // The timer's object goes only when the hub reports a true result; otherwise it keeps rolling.
    if (hub.StartSpontaiousQuestMethod()) engine::Destroy(&gameObject());
}
