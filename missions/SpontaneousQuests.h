#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "missions/Qwest.h"

class GameItem;

// The offer at the end of a buy quest: the drawn reward car or weapon, for money.
class BuyItemReward {
public:
    static constexpr int32_t kGemsToMoneyCar = 500, kGemsToMoneyWeapon = 2000;
    bool isBuyRewardActive = false;
    int32_t rewardItemID = 0;  // kept for the document; the drawn item decides
    bool rewardIsACarNotAWeapon = false;
    int32_t price = 0;  // set when the offer is shown

    int32_t takeRewardId() const;
    bool IsHaveBuyReward() const;
    // The offer's price in money: the drawn item's shop price at the scene's discount, rounded
    // to the nearest whole (halves to even); a price in gems is turned into money (x500 for the
    // car, x2000 for the weapon). 0 without a drawn item.
    int32_t OfferPrice() const;
    // Pays the price and grants the item as a purchase; with too little money nothing happens.
    bool BuyItem();

    static void Describe(engine::RecordBuilder<BuyItemReward>& r);
};

// A spontaneous sales quest: when it completes, the buy offer is shown.
class QuestForBuyItem : public Qwest {
public:
    static constexpr const char* kOfferMessage = "We are offering you the following goods:";
    BuyItemReward buyItemReward;
    void MoveToTask(BaseTask* task) override;
    static void Describe(engine::RecordBuilder<QuestForBuyItem>& r);
};

// The spontaneous quests of a scene: draws a reward car and weapon the player does not own yet,
// chooses the branch (the quest name) for this scene, and summons the reward car.
class StartSpontaiousQuest : public engine::Behaviour,
                             public engine::SceneInstance<StartSpontaiousQuest, engine::Registration::FirstWins,
                                                          engine::WhenMissing::Throw> {
public:
    float probability = 0.1f;  // per interval; negative means 1
    float timeBeforQuestRun = 60;
    float timerTime = 0;
    // The names of the spontaneous quests; one is chosen per scene.
    std::vector<std::string> spontaneousQuestBranches;
    // Candidate reward items by ID.
    std::vector<int32_t> bunchOfWeaponRewards, bunchOfVehicleRewards;
    std::string spontaneousQuestBranche;  // empty: spontaneous quests are off
    GameItem* rewardItemCar = nullptr;
    GameItem* rewardItemWeapon = nullptr;
    engine::Ref<engine::GameObject> questCar;
    float discountValue = 0.5f;

    void RandomiseTheRewards();
    // Uniform over all but the last entry; an owned draw falls back to the first item not owned.
    static GameItem* takeRandomItemFromArray(const std::vector<int32_t>& items);
    void SummonCar(const engine::Vector3& position);
    void HideTheCar();
    void DeactivateSpontatiousQuestInCaseIfItemIsBought();
    // The buy quests of the chosen branch.
    std::vector<QuestForBuyItem*> BranchQuests() const;

    void Awake() override { RegisterInstance(); }
    void Start() override;
    void OnDestroy() override { UnregisterInstance(); }
};

// Rolls for a spontaneous quest at each interval; once one started (or they are off) it removes
// its own object.
class questTimer : public engine::Behaviour {
public:
    float probability = 0;
    float timeBeforQuestRun = 60;
    float timerTime = 0;
    void Start() override;
    void Update() override;
};
