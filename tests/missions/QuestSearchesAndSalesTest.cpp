/*
 * Runs quest tasks in a small world where shop, map marks, pickups and sale offers are fakes that
 * record calls, and checks what the tasks do from start to end. One fixture supplies the player,
 * an item catalogue and the set of owned items; a second adds a sale quest that a timer starts by
 * itself. Most tests start a quest through the hub, raise the hub's events by hand in place of
 * play, then read the recorded calls, the active quests and the player's money. Fakes are joined
 * before the quest or search that calls them starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "character/HitEntity.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "content/FrameworkHooks.h"
#include "content/VehicleTemplates.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "framework/PoolManager.h"
#include "framework/ZelvanSerializier.h"
#include "missions/DirectionArrow.h"
#include "missions/Searches.h"
#include "missions/SpontaneousQuests.h"
#include "missions/Tasks.h"
#include "tests/missions/QwestFixture.h"
#include "tests/support/ServiceFakes.h"
#include "vehicles/DrivableVehicle.h"

namespace {
using engine::GameObject;
using engine::Vector3;

// The quest fixture with a player body, an item catalogue and the shop's owned set.
class QuestWorldTest : public QwestTest {
protected:
    // The base set-up runs first because it creates the PlayerInteractionsManager whose player is
    // filled in here. The shop fake looks into `owned` on each query, so a test can change that
    // set at any point and the next query sees it.
    void SetUp() override {
        QwestTest::SetUp();
        GameObject* body = GameObject::Create("PlayerBody");
        player = body->AddComponent<HitEntity>();
        PlayerInteractionsManager::Instance()->Player = engine::Ref<HitEntity>(player);
        shop = &testing_support::JoinFake<testing_support::QuestShopFake>(Services::Current().questShop);
        shop->bought = [this](int id) { return owned.count(id) > 0; };
        shop->give = [this](int id, bool purchase) { given.push_back({id, purchase}); };
    }
    // The catalogue is reached through a shared instance, so it is emptied here to keep ids such
    // as 901 out of the next test.
    void TearDown() override {
        ItemsManager::Instance().Clear();
        QwestTest::TearDown();
    }
    // Puts a new item in the catalogue and returns a bare pointer. The local shared pointer ends
    // with the call, so the item lives only as long as the catalogue keeps it. A maxAmount of 1
    // makes it a single purchase; the default 0 does not.
    template <class T = GameItem>
    T* Item(int id, int price, int maxAmount = 0) {
        auto item = std::make_shared<T>();
        item->ID = id;
        item->ShopVariables.price = price;
        item->ShopVariables.MaxAmount = maxAmount;
        item->ShopVariables.Name = "Item" + std::to_string(id);
        ItemsManager::Instance().AddItem(item);
        return item.get();
    }
    HitEntity* player = nullptr;
    testing_support::QuestShopFake* shop = nullptr;
    // Ids the shop fake reports as already bought.
    std::set<int> owned;
    // Item id and purchase flag of each item the shop handed out, in order.
    std::vector<std::pair<int, bool>> given;
};

// ---- searches

TEST_F(QuestWorldTest, SearchGivesTheNearestToMarksAndClearsTheRest) {
    std::vector<engine::Transform*> objects;
    for (int i = 0; i < 8; ++i)
        objects.push_back(&GameObject::Create("Thing" + std::to_string(i))->transform());
    // The objects stand at x = 8 down to x = 1, so nearness to the origin runs against list order
    // and a search that merely kept that order would fail.
    for (int i = 0; i < 8; ++i) objects[i]->SetPosition(Vector3(8.0f - i, 0, 0));  // the last is nearest
    int listed = 8;
    std::map<int, engine::Transform*> shown;
    // Mark ids count up from 100, so a search with ten marks owns 100 to 109.
    int nextId = 100;
    auto& marks = testing_support::JoinFake<testing_support::QuestMarksFake>(Services::Current().questMarks);
    marks.add = [&](const std::string& kind) {
        EXPECT_EQ(kind, "Kill");
        return nextId++;
    };
    marks.target = [&](int id, engine::Transform* t) { shown[id] = t; };
    std::vector<int> removed;
    marks.remove = [&](int id) { removed.push_back(id); };
    {
        // The search lives in an inner scope so that its end, and the release of all ten marks,
        // can be checked below. The callback writes into the buffer it is given and returns how
        // many entries it filled; taking the smaller of `listed` and the buffer size keeps it from
        // writing past the end.
        SearchProcess search(
            [&](SearchProcess::Found out) {
                int n = std::min<int>(listed, out.size());
                for (int i = 0; i < n; ++i) out[i] = objects[i];
                return n;
            },
            10, "Kill");
        search.Initialize();
        search.Processing();
        // Mark 100 gets the nearest find, objects[7] at x = 1. Eight finds fill marks 100 to 107,
        // which leaves 108 and 109 without a target.
        EXPECT_EQ(shown[100], objects[7]);
        EXPECT_NE(shown[107], nullptr);  // marks 5 to 9 partly had targets
        // The three left stand at x = 8, 7 and 6, so marks 100, 101 and 102 get objects 2, 1 and
        // 0. The other seven marks must lose the targets of the first pass, or they would go on
        // pointing at objects no longer found.
        listed = 3;                      // objects 0..2 remain; 2 is nearest
        search.Processing();
        EXPECT_EQ(shown[100], objects[2]);
        EXPECT_EQ(shown[101], objects[1]);
        EXPECT_EQ(shown[102], objects[0]);
        for (int id = 103; id < 110; ++id) EXPECT_EQ(shown[id], nullptr) << id;
        for (int i = 3; i < 10; ++i) EXPECT_FALSE(search.Targets()[i]) << i;
    }
    EXPECT_EQ(removed.size(), 10u);  // released with its object
}

// A collect task sets no target: the arrow hides itself; with a target it floats by the player,
// bobbing, and its phase wraps to -pi.
TEST_F(QuestWorldTest, DirectionArrowFollowsTheMarkedTargetAndHidesWithout) {
    auto reach = Task<ReachPointTask>();
    reach->PointPosition = {30, 0, 0};
    auto collect = Task<CollectItemsTask>();
    // The link lets the reached point move the quest on to the collect task, which is what takes
    // the arrow's target away.
    reach->NextTask = collect;
    auto q = Quest("Arrow", {reach, collect});
    hub->StartQwest(q);
    auto* arrow = GameObject::Create("Arrow")->AddComponent<DirectionArrow>();
    Frames(1);
    // The phase starts 0.05 below pi, so one step of 0.4 passes pi and is set to exactly -pi, with
    // no remainder carried over. The shift expected below uses the phase from before the step:
    // |cos(pi - 0.05)| is about 0.999, nearly the full AmpValue. The absolute value is needed
    // because a distance has no sign.
    arrow->animValue = std::numbers::pi_v<float> - 0.05f;
    arrow->FixedUpdate();
    EXPECT_TRUE(arrow->gameObject().ActiveSelf());
    EXPECT_NEAR((arrow->transform().Position() - (player->transform().Position() + arrow->CurrentShift())).Magnitude(),
                arrow->AmpValue * std::abs(std::cos(std::numbers::pi_v<float> - 0.05f)), 1e-3f);
    EXPECT_FLOAT_EQ(arrow->animValue, -std::numbers::pi_v<float>);
    EXPECT_GT(arrow->transform().Forward().x, 0.9f);  // looks at the point
    hub->Event->PointReachedEvent({}, reach.get());
    ASSERT_EQ(q->GetCurrentTask(), collect.get());
    arrow->FixedUpdate();
    EXPECT_FALSE(arrow->gameObject().ActiveSelf());
}

// The bob's phase moves 0.4 each physics step: from -pi it wraps after 16 steps.
TEST_F(QuestWorldTest, DirectionArrowBobAdvancesFourTenthsPerStep) {
    auto reach = Task<ReachPointTask>();
    reach->PointPosition = {30, 0, 0};
    hub->StartQwest(Quest("Bob", {reach}));
    auto* arrow = GameObject::Create("Arrow")->AddComponent<DirectionArrow>();
    Frames(1);
    arrow->animValue = 0;
    arrow->FixedUpdate();
    EXPECT_NEAR(arrow->animValue, 0.4f, 1e-5f);
    arrow->animValue = -std::numbers::pi_v<float>;
    int steps = 0;
    // The body has to run before the test, since the phase already starts at -pi. Fifteen steps
    // reach -3.142 + 6.0 = 2.858, still below pi; the sixteenth gives 3.258 and wraps. The limit
    // of 100 ends the loop if the phase never wraps.
    do {
        arrow->FixedUpdate();
        ++steps;
    } while (arrow->animValue > -std::numbers::pi_v<float> && steps < 100);
    EXPECT_EQ(steps, 16);
}

// ---- teleport

// The teleport goes through the interactions manager and turns the player as the task says.
TEST_F(QuestWorldTest, TeleportTaskMovesAndTurnsThePlayerThenSucceeds) {
    auto teleport = Task<TeleportPlayerToPositionTask>();
    teleport->targetPosition = {20, 1, -7};
    const engine::Quaternion turn = engine::Quaternion::Euler(0, 90, 0);
    // The task holds its rotation as four plain numbers, so the quarter turn about Y is copied
    // part by part.
    teleport->targetRotarion = {turn.x, turn.y, turn.z, turn.w};
    auto q = Quest("Teleport", {teleport}, 10);
    player->transform().SetPosition({0, 0, 0});
    hub->StartQwest(q);
    EXPECT_TRUE(hub->ActiveQwests.empty()) << "succeeds at once";
    EXPECT_EQ(QwestProfile::QwestStatus().count("Teleport"), 1u);
    // The hub lets go of the quest inside StartQwest, while the body's place is read only after
    // two frames.
    Frames(2);
    EXPECT_LT(Vector3::Distance(player->transform().Position(), Vector3(20, 1, -7)), 1e-4f);
    // Two unit quaternions with a dot product close to 1 describe the same turn.
    EXPECT_GT(engine::Quaternion::Dot(player->transform().Rotation(), turn), 0.9999f);
    EXPECT_TRUE(player->gameObject().ActiveSelf());
}

// A teleport without a player stays on its task; a zero rotation from a document turns nobody.
TEST_F(QuestWorldTest, TeleportTaskWithoutAPlayerWaits) {
    // The base fixture and SetUp have already supplied a player, so the reference is emptied
    // before the quest starts.
    PlayerInteractionsManager::Instance()->Player = {};
    auto teleport = Task<TeleportPlayerToPositionTask>();
    teleport->targetRotarion = {0, 0, 0, 0};
    auto q = Quest("Nobody", {teleport});
    hub->StartQwest(q);
    EXPECT_EQ(q->GetCurrentTask(), teleport.get());
    // Four zeros have no length and are no valid rotation, so Q() has to answer with the identity.
    EXPECT_TRUE(teleport->targetRotarion.Q().Equals(engine::Quaternion::Identity()));
}

// ---- collect

TEST_F(QuestWorldTest, CollectDropsOnItsFactionAndCountsOnlyItsOwnItems) {
    // One recorded request for a pickup: its kind, its place and the task it belongs to.
    struct Drop {
        QwestPickupType type;
        Vector3 at;
        BaseTask* task;
    };
    std::vector<Drop> drops;
    testing_support::JoinFake<testing_support::QuestPickupsFake>(Services::Current().questPickups).drop = [&](QwestPickupType type, const Vector3& at, BaseTask* task) {
        drops.push_back({type, at, task});
        return true;
    };
    auto collect = Task<CollectItemsTask>();
    collect->PickupType = QwestPickupType::Case;
    collect->TargetFaction = Faction::Gang;
    collect->InitialCountToCollect = 2;
    auto q = Quest("Collect", {collect});
    hub->StartQwest(q);
    // The running task keeps a helper object of this name in the scene. The last check of the test
    // looks for the same name to see that it has gone.
    ASSERT_NE(GameObject::Find("SearchProcessing_CollectItemsTask"), nullptr);
    ASSERT_NE(collect->NpcSearch(), nullptr);
    ASSERT_NE(collect->PickupSearch(), nullptr);

    // Both kills happen at the same spot, so only the victim's faction decides whether something
    // drops.
    hub->Event->NpcKilledEvent({10, 0, 5}, Faction::Police, nullptr, nullptr);
    EXPECT_TRUE(drops.empty());
    hub->Event->NpcKilledEvent({10, 0, 5}, Faction::Gang, nullptr, nullptr);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].type, QwestPickupType::Case);
    EXPECT_EQ(drops[0].task, collect.get());
    // The drop lies one unit above the kill and up to one unit to the side, so its ground position
    // is checked by distance and not by an exact value.
    EXPECT_FLOAT_EQ(drops[0].at.y, 1);
    EXPECT_LE(std::hypot(drops[0].at.x - 10, drops[0].at.z - 5), 1.0f);

    // A pickup counts only if both its kind and its task match. The first event has the wrong
    // task, the second the wrong kind, and both leave the count at 0; the third matches on both
    // and gives 1/2.
    auto other = Task<CollectItemsTask>();
    hub->Event->PickedQwestItemEvent({}, QwestPickupType::Case, other.get());  // dropped for another task
    hub->Event->PickedQwestItemEvent({}, QwestPickupType::Drug, collect.get());
    EXPECT_EQ(collect->Collected(), 0);
    hub->Event->PickedQwestItemEvent({}, QwestPickupType::Case, collect.get());
    EXPECT_EQ(collect->TaskStatus(), "\nItem collected 1/2");
    hub->Event->PlayerDeadEvent(DethType::Falling);  // no previous task: the quest fails
    EXPECT_EQ(collect->Collected(), 0);
    EXPECT_TRUE(hub->ActiveQwests.empty());
    Frames(1);
    EXPECT_EQ(GameObject::Find("SearchProcessing_CollectItemsTask"), nullptr);  // cleaned up on failure
}

// ---- the buy task

TEST_F(QuestWorldTest, BuyTaskSkipsOnlyAnOwnedSinglePurchaseItem) {
    // Both items are owned and differ only in MaxAmount. Item 960 can be bought once, so its task
    // is done at the start and the 40 in advance money is not paid. Item 961 can be bought again,
    // so its task pays the 40 and waits for a purchase. The quest reward is 0, which leaves the
    // advance as the only change in money.
    Item(960, 100, 1);
    Item(961, 100, 0);
    owned = {960, 961};
    struct Case {
        int id;
        bool completesAtOnce;
        int moneyGiven;
    } cases[] = {{960, true, 0}, {961, false, 40}};
    for (const Case& c : cases) {
        auto buy = Task<BuyGameItemTask>();
        buy->ItemID = c.id;
        buy->AddMoneyBeforeStartTask = 40;
        auto q = Quest("Buy" + std::to_string(c.id), {buy}, 0);
        int32_t money = PlayerInfoManager::Money();
        hub->StartQwest(q);
        EXPECT_EQ(hub->ActiveQwests.empty(), c.completesAtOnce) << c.id;
        EXPECT_EQ(PlayerInfoManager::Money(), money + c.moneyGiven) << c.id;
        shop->id = [](const GameItem* item) { return item ? item->ID : 0; };
        // For 961 this purchase completes the quest. For 960 the quest has already ended, and the
        // late event must not disturb the hub.
        hub->Event->BuyItemEvent(ItemsManager::Instance().GetItem(c.id));
        EXPECT_TRUE(hub->ActiveQwests.empty()) << c.id;
    }
}

// ---- spontaneous quests

TEST_F(QuestWorldTest, RewardDrawNeverTakesTheLastEntryDirectly) {
    Item(901, 1000);
    Item(902, 800);
    // The draw is random, hence the repeats: an even pick between two entries would give 901
    // twenty times in a row about once in a million runs.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(StartSpontaiousQuest::takeRandomItemFromArray({901, 902})->ID, 901);
    // The last entry is reached only when the entry before it is owned. With everything owned, or
    // with an empty list, the result is null, so a caller has to check it.
    owned = {901};
    EXPECT_EQ(StartSpontaiousQuest::takeRandomItemFromArray({901, 902})->ID, 902);
    owned = {901, 902};
    EXPECT_EQ(StartSpontaiousQuest::takeRandomItemFromArray({901, 902}), nullptr);
    EXPECT_EQ(StartSpontaiousQuest::takeRandomItemFromArray({}), nullptr);
}

// Adds a scene with one spontaneous quest, "Sale", that is tried after one second, and two
// possible rewards: 901 at 1000 and 902 at 800.
class SpontaneousQuestTest : public QuestWorldTest {
protected:
    void SetUp() override {
        QuestWorldTest::SetUp();
        Item(901, 1000);
        Item(902, 800);
        spontaneous = GameObject::Create("Spontaneous")->AddComponent<StartSpontaiousQuest>();
        spontaneous->probability = -1;
        spontaneous->timeBeforQuestRun = 1;
        spontaneous->bunchOfWeaponRewards = {901, 902};
        spontaneous->spontaneousQuestBranches = {"Sale"};
        // Created after the interval, rewards and branches are set, so the timer never runs with
        // unfinished settings. The tests look it up by name: while the object exists, further
        // attempts can follow.
        GameObject::Create("QuestTimer")->AddComponent<questTimer>();
        reach = Task<ReachPointTaskBuyTask>();
        // The name has to equal the entry in spontaneousQuestBranches, which is how a branch finds
        // its quest.
        sale = Quest<QuestForBuyItem>("Sale", {reach}, 0);
        sale->buyItemReward.isBuyRewardActive = true;
        // Copies the id and price at the time of the call, because the reward comes by reference
        // and may change later.
        testing_support::JoinFake<testing_support::QuestOffersFake>(Services::Current().questOffers).toBuy = [this](const std::string& message, BuyItemReward& reward) {
            offers.push_back({message, reward.takeRewardId(), reward.price});
        };
    }
    struct Offer {
        std::string message;
        int id, price;
    };
    StartSpontaiousQuest* spontaneous = nullptr;
    std::shared_ptr<ReachPointTaskBuyTask> reach;
    std::shared_ptr<QuestForBuyItem> sale;
    std::vector<Offer> offers;
};

TEST_F(SpontaneousQuestTest, FirstIntervalStartsTheSaleAndItsEndOffersTheItem) {
    Frames(1);
    EXPECT_TRUE(hub->ActiveQwests.empty());
    EXPECT_FALSE(GameObject::Find("QwestStart"));  // a sales quest has no start trigger
    // Just past the one-second interval, so one attempt has been made.
    Seconds(1.1f);
    ASSERT_EQ(hub->ActiveQwests.size(), 1u);
    EXPECT_EQ(hub->ActiveQwests[0], sale);
    Frames(1);
    EXPECT_EQ(GameObject::Find("QuestTimer"), nullptr);  // no further attempts in this scene

    hub->Event->PointReachedEvent({}, reach.get());
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers[0].message, "We are offering you the following goods:");
    // The draw passes over the last entry, so 901 is on offer, at 500, half its catalogue price of
    // 1000.
    EXPECT_EQ(offers[0].id, 901);
    EXPECT_EQ(offers[0].price, 500);

    // One short of the price: the purchase is refused, the money stays and nothing is handed out.
    // With exactly 500 it goes through, leaves 0 and passes the item on with the purchase flag
    // set.
    PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::Money, 499);
    EXPECT_FALSE(sale->buyItemReward.BuyItem());
    EXPECT_EQ(PlayerInfoManager::Money(), 499);
    EXPECT_TRUE(given.empty());
    PlayerInfoManager::Instance()->SetInfoValue(PlayerInfoType::Money, 500);
    EXPECT_TRUE(sale->buyItemReward.BuyItem());
    EXPECT_EQ(PlayerInfoManager::Money(), 0);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0], std::make_pair(901, true));
}

// With both rewards owned the draw returns null. No quest starts and no branch stays chosen, yet
// the timer object is gone, so the attempt is not repeated.
TEST_F(SpontaneousQuestTest, EverythingOwnedUsesUpTheAttemptWithoutAQuest) {
    owned = {901, 902};
    Seconds(1.2f);
    EXPECT_TRUE(hub->ActiveQwests.empty());
    EXPECT_TRUE(spontaneous->spontaneousQuestBranche.empty());
    EXPECT_EQ(GameObject::Find("QuestTimer"), nullptr);
}

TEST_F(SpontaneousQuestTest, TimedQuestPostponesTheAttempt) {
    auto timed = Quest("Timed", {Task<ReachPointTask>()});
    timed->TimerValue = 100;
    hub->StartQwest(timed);
    // More than two intervals pass while the 100-second quest is still running. The timer object
    // must survive them, since the attempt is put off and not used up.
    Seconds(2.5f);
    EXPECT_EQ(hub->ActiveQwests.size(), 1u);
    EXPECT_NE(GameObject::Find("QuestTimer"), nullptr);
}

// The branch quests of the scene's spontaneous quests stay off the map when the document loads;
// they only ever start spontaneously.
TEST_F(SpontaneousQuestTest, BranchQuestsAreNotPlacedWhenTheDocumentLoads) {
    // The kinds are registered before the list is written, so that the sale quest and its tasks
    // keep their kinds in the document.
    RegisterQuestTypes();
    auto branch = std::make_shared<QuestForBuyItem>();
    branch->Name = "Sale";
    branch->TasksList = {Task<ReachPointTaskBuyTask>()};
    auto plainSale = std::make_shared<Qwest>();  // a branch name on a plain quest: still kept off
    plainSale->Name = "Sale";
    auto plain = std::make_shared<Qwest>();
    plain->Name = "Plain";
    plain->TasksList = {Task<ReachPointTask>()};
    std::vector<std::shared_ptr<Qwest>> all = {branch, plainSale, plain};
    GameObject* holder = GameObject::Create("SecondHub");
    // The holder is switched off before the manager is added, which holds back its start-up until
    // SerializedQwests is filled. Switching it on loads the document at once, so the checks need
    // no frame in between.
    holder->SetActive(false);
    auto* loaded = holder->AddComponent<GameEventManager>();
    loaded->SerializedQwests = ZelvanSerializier::JSONSerialize(all);
    holder->SetActive(true);
    // Being kept off the map does not drop a quest: all three are loaded, but only one is
    // available.
    ASSERT_EQ(loaded->allQwests.size(), 3u);
    ASSERT_EQ(loaded->availableQwests.size(), 1u);
    EXPECT_EQ(loaded->availableQwests[0]->Name, "Plain");
    EXPECT_TRUE(loaded->IsSpontanious("Sale"));
    EXPECT_FALSE(loaded->IsSpontanious("Plain"));
}

// The test drive: the reward car is summoned, marked, and getting into it succeeds; the last
// walk takes it away.
TEST_F(SpontaneousQuestTest, CheckAVehicleSummonsTheRewardCarAndTheLastWalkHidesIt) {
    // The pool and the vehicle templates have to be there before the quest starts, because the car
    // is summoned inside StartQwest.
    engine::GameObject::Create("Pool")->AddComponent<PoolManager>();
    content::RegisterVehicleTemplates();
    // The vehicle facts come from the vehicles themselves, the owned items from the shop.
    Services::Current().questShop.Join(nullptr);
    content::JoinQuestServices(Services::Current());
    auto* car = Item<GameItemVehicle>(950, 2000);
    car->Type = ItemsTypes::Vehicle;
    car->VehiclePrefab = content::kSedanTemplate;
    // No reward is drawn in this test, so the car is set by hand.
    spontaneous->rewardItemCar = car;
    auto check = Task<CheckAVehicleTast>();
    check->carSpawnPoint = {5, 0, 5};
    auto finish = Task<FinishDrivingBuyTask>();
    check->NextTask = finish;
    auto drive = Quest<QuestForBuyItem>("Drive", {check, finish}, 0);
    hub->StartQwest(drive);
    GameObject* summoned = spontaneous->questCar.Get();
    ASSERT_NE(summoned, nullptr);
    EXPECT_EQ(check->CarModel(), "Universal");
    // Gives the search object time to run before its targets are read.
    Frames(2);
    SearchProcessing* search = GameObject::Find("SearchProcessing_CheckAVehicleTast")->GetComponent<SearchProcessing>();
    ASSERT_EQ(search->process->Targets().size(), 1u);
    EXPECT_EQ(search->process->Targets()[0].Get(), &summoned->transform());

    // A second car, well away from the first. Getting into it must leave the quest on its task,
    // since only the summoned car counts.
    GameObject* other = PoolManager::Instance().GetFromPool(engine::Templates::Get(content::kSportsCarTemplate), {40, 0, 40},
                                                             engine::Quaternion::Identity());
    auto* stranger = other->GetComponent<DrivableVehicle>();
    hub->Event->GetIntoVehicleEvent(stranger);
    EXPECT_EQ(drive->GetCurrentTask(), check.get());
    hub->Event->GetIntoVehicleEvent(summoned->GetComponent<DrivableVehicle>());
    ASSERT_EQ(drive->GetCurrentTask(), finish.get());
    hub->Event->PointReachedEvent({}, finish.get());
    EXPECT_TRUE(hub->ActiveQwests.empty());
    // The reference to the car is emptied, but the object itself is only switched off, so
    // `summoned` can still be read here.
    EXPECT_EQ(spontaneous->questCar.Get(), nullptr);
    EXPECT_FALSE(summoned->ActiveSelf());
}

}  // namespace
