/*
 * Drops pickups through a manager, takes them, and checks what the player gains and which drops
 * are still listed. The fixture files templates for money, one kind of bullets and the large
 * health pack; a Generate call copies the matching one and adds it to the end of Dropped(), or
 * throws when there is none. Tests therefore reach the newest drop through Dropped().back() and
 * take it with TakePickUp or by handing it a collider. A pickup that goes back to the pool leaves
 * the list, while quest items and collectibles are placed in the scene without the manager.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "missions/GameEventManager.h"
#include "missions/Qwest.h"
#include "tests/weapons/WeaponsFixture.h"
#include "weapons/Pickups.h"

using namespace weapons_testing;
using engine::GameObject;
using engine::Vector3;

namespace {

class PickupsTest : public WeaponsTest {
protected:
    void SetUp() override {
        WeaponsTest::SetUp();
        manager = GameObject::Create("PickUpManager")->AddComponent<PickUpManager>();
        manager->Pickups.emplace_back(Template<MoneyPickup>("TestMoney"));
        GameObject* bullets = Template<BulletsPickup>("TestBullets");
        // Only this type gets a template, which is why a drop of mm9 bullets raises the error
        // tested further down.
        bullets->GetComponent<BulletsPickup>()->BulletType = AmmoTypes::NATO556mm;
        manager->Pickups.emplace_back(bullets);
        GameObject* large = Template<HealthPickup>("TestLarge");
        large->GetComponent<HealthPickup>()->HealthPackType = PickUpManager::HealthPackType::Large;
        manager->Pickups.emplace_back(large);
        // Comes last, so that each template is in the list with its type already set when it is
        // filed.
        manager->FileTemplates();
    }

    template <class T>
    static GameObject* Template(const std::string& name) {
        GameObject* t = engine::Templates::Create(name);
        // As a trigger, the sphere does not push bodies away; contact is reported through
        // OnTriggerEnter.
        t->AddComponent<engine::SphereCollider>(0.5f)->SetIsTrigger(true);
        t->AddComponent<T>();
        return t;
    }

    // Makes the new body the player by linking it in `interactions`, then sets its current and
    // maximum health. Tests call it before taking a pickup that acts on the player's entity.
    HitEntity* PlayerEntity(float health, float max) {
        // Placed at x = 50, away from the drops, so that a pickup is taken only when a test asks
        // for it.
        HitEntity* p = Body("Player", {50, 0, 0}, Faction::Player);
        interactions->Player = engine::Ref<HitEntity>(p);
        p->Health.Setup(health, max);
        return p;
    }

    PickUpManager* manager = nullptr;
};

TEST_F(PickupsTest, TheTwentyFirstDropReturnsTheOldestFirst) {
    std::vector<PickUp*> placed;
    for (int i = 0; i < 20; ++i) {
        manager->GenerateMoneyOnPoint({static_cast<float>(i), 0, 0});
        // The newest drop is at the back, so `placed` keeps the drops from oldest to newest.
        placed.push_back(manager->Dropped().back());
    }
    ASSERT_EQ(manager->Dropped().size(), 20u);
    EXPECT_FALSE(manager->PickupWasTaked(*placed[0]));
    // With the limit of 20 already reached, this drop pushes out placed[0], and placed[1] becomes
    // the new front.
    manager->GenerateMoneyOnPoint({30, 0, 0});
    const std::vector<PickUp*> dropped = manager->Dropped();
    EXPECT_EQ(dropped.size(), 20u);
    EXPECT_EQ(dropped.front(), placed[1]);
    EXPECT_EQ(dropped.back()->transform().Position().x, 30);
    // Since it stays switched off, the oldest was also not handed straight out again as the new
    // drop.
    EXPECT_FALSE(placed[0]->gameObject().ActiveSelf()) << "the oldest is back in the pool";
    EXPECT_TRUE(manager->PickupWasTaked(*placed[0]));
    for (PickUp* p : dropped) EXPECT_TRUE(p->gameObject().ActiveSelf());
}

// A pickup its sector ticker (or anything else) returned leaves the dropped list, so the 20-limit
// never returns it again while the pool has handed it out to someone else.
TEST_F(PickupsTest, AReturnedPickupLeavesTheDropListAndIsNeverReturnedTwice) {
    manager->GenerateMoneyOnPoint({0, 0, 0});
    PickUp* first = manager->Dropped().front();
    first->ReturnPickup();
    EXPECT_FALSE(first->gameObject().ActiveSelf());
    EXPECT_TRUE(manager->Dropped().empty());
    first->ReturnPickup();  // a second return does nothing
    // Going five past the limit sends drops back to the pool, from which they can be handed out
    // again. An old entry left in the list would then show as a duplicate or as a pickup that is
    // switched off.
    for (int i = 0; i < 25; ++i) manager->GenerateMoneyOnPoint({static_cast<float>(i), 0, 0});
    const std::vector<PickUp*> dropped = manager->Dropped();
    EXPECT_EQ(dropped.size(), 20u);
    EXPECT_EQ(std::set<PickUp*>(dropped.begin(), dropped.end()).size(), dropped.size()) << "no pickup listed twice";
    for (PickUp* p : dropped) EXPECT_TRUE(p->gameObject().ActiveSelf()) << "every listed pickup is out in the world";
    // Registering a pickup that is already listed keeps one entry.
    manager->RegisterPickup(*dropped.back());
    EXPECT_EQ(manager->Dropped().size(), 20u);
}

TEST_F(PickupsTest, HealthPacksHealOnlyAHurtPlayer) {
    // Starts at the maximum, so the first attempt has nothing to heal and must not use up the
    // pack.
    HitEntity* player = PlayerEntity(250, 250);
    manager->GenerateHealthPackOnPoint({0, 0, 0}, PickUpManager::HealthPackType::Large);
    PickUp* pack = manager->Dropped().back();
    pack->TakePickUp();
    EXPECT_TRUE(pack->gameObject().ActiveSelf()) << "at full health the pack stays";
    EXPECT_FALSE(manager->PickupWasTaked(*pack));
    player->Health.Setup(100, 250);
    pack->TakePickUp();
    EXPECT_FLOAT_EQ(player->Health.Current, 250);  // 100 + 200, held to the maximum
    // 20 + 200 = 220 stays below the maximum and so shows the full amount, which the cap hid in
    // the case before.
    player->Health.Setup(20, 250);
    manager->GenerateHealthPackOnPoint({0, 0, 0}, PickUpManager::HealthPackType::Large);
    manager->Dropped().back()->TakePickUp();
    EXPECT_FLOAT_EQ(player->Health.Current, 220);
    // The pool may have used this same object for the second drop. That one was taken too, so the
    // pack is switched off either way.
    EXPECT_FALSE(pack->gameObject().ActiveSelf());
    EXPECT_TRUE(manager->PickupWasTaked(*pack));
}

TEST_F(PickupsTest, MoneyGivesEightyToOneHundredTwentyAndACollectibleTwoThousand) {
    PlayerEntity(100, 100);
    std::set<int> seen;
    // There are 41 whole amounts from 80 to 120, so 200 takes are enough to expect both ends. The
    // set is sorted, which puts the smallest first and the largest last.
    for (int i = 0; i < 200; ++i) {
        const int before = PlayerInfoManager::Money();
        manager->GenerateMoneyOnPoint({0, 0, 0});
        manager->Dropped().back()->TakePickUp();
        seen.insert(PlayerInfoManager::Money() - before);
    }
    EXPECT_EQ(*seen.begin(), 80);
    EXPECT_EQ(*seen.rbegin(), 120);
    GameObject* c = GameObject::Create("Collectible");
    auto* collectible = c->AddComponent<CollectionPickup>();
    auto* collections = GameObject::Create("Collections")->AddComponent<CollectionPickUpsManager>();
    const int before = PlayerInfoManager::Money();
    collectible->TakePickUp();
    EXPECT_EQ(PlayerInfoManager::Money() - before, 2000);
    EXPECT_EQ(collections->Taken(CollectionPickUpsManager::CollectionTypes::None), 0) << "no respawner keeps it: not counted";
    // True although the manager never dropped this item: it is not on the list of drops.
    EXPECT_TRUE(manager->PickupWasTaked(*collectible));
}

TEST_F(PickupsTest, BulletsAddOneStackOfTheirType) {
    // The container holds the same ammo type as the drop, and its 30 is the size of the stack that
    // one pickup adds.
    JointAmmoContainer* rifle = Container(7, AmmoTypes::NATO556mm, 30);
    const int before = rifle->AmmoCount();
    manager->GenerateBulletsOnPoint({0, 0, 0}, AmmoTypes::NATO556mm);
    manager->Dropped().back()->TakePickUp();
    EXPECT_EQ(rifle->AmmoCount(), before + 30);
}

TEST_F(PickupsTest, ADropWithoutATemplateRaisesItsMessage) {
    struct Case {
        std::function<void()> drop;
        // Compared character by character, spelling included, so a change to a message in the
        // pickup code has to be made here as well.
        const char* message;
    } cases[] = {
        {[&] { manager->GenerateBulletsOnPoint({}, AmmoTypes::mm9); }, "Pickup bullets for weapon mm9 not assigned!"},
        {[&] { manager->GenerateHealthPackOnPoint({}, PickUpManager::HealthPackType::Small); }, "Pickup for Helathpack type of Small not assigned!"},
        {[&] { manager->GenerateEnergyOnPoint({}); }, "Energy prefab not assigned!"},
    };
    for (const Case& c : cases) {
        try {
            c.drop();
            // Reached only when the drop did not throw; without it a silent drop would pass
            // unnoticed.
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const PickupNotAssigned& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A drop that fails must leave no entry behind in the list.
    EXPECT_TRUE(manager->Dropped().empty());
}

// A car of the player's faction collects what it drives over; any other car does not.
TEST_F(PickupsTest, OnlyThePlayersVehicleCollects) {
    struct Case {
        Faction faction;
        bool collects;
    } cases[] = {{Faction::Civilian, false}, {Faction::Player, true}};
    for (const Case& c : cases) {
        manager->GenerateMoneyOnPoint({0, 0, 0});
        // The money that the civilian car left behind is still lying at the same spot in the
        // second round, so the newest drop has to be picked from the back.
        PickUp* money = manager->Dropped().back();
        GameObject* car = GameObject::Create("Car");
        car->AddComponent<VehicleStatus>()->Faction = c.faction;
        // The collider is on the wheel and the faction on the car above it, so the pickup has to
        // search the parents to learn whose vehicle it is.
        GameObject* wheel = GameObject::Create("Wheel", &car->transform());
        auto* collider = wheel->AddComponent<engine::BoxCollider>();
        money->OnTriggerEnter(*collider);
        EXPECT_EQ(!money->gameObject().ActiveSelf(), c.collects) << static_cast<int>(c.faction);
        // Removed at once, so that the first car is gone before the next round begins.
        engine::DestroyImmediate(car);
    }
}

// Records the quest reports.
class QuestSink : public IEvent {
public:
    // The task is kept as a bare pointer, which does not keep it alive; the test holds its own
    // shared_ptr until the comparison is done.
    std::vector<std::pair<QwestPickupType, BaseTask*>> picked;
    void PickedQwestItemEvent(Vector3, QwestPickupType type, BaseTask* task) override { picked.emplace_back(type, task); }
};

TEST_F(PickupsTest, AQuestItemReportsItsTypeAndTask) {
    auto* hub = GameObject::Create("Quests")->AddComponent<GameEventManager>();
    auto sink = std::make_shared<QuestSink>();
    // The hub and the test share the sink, so the test can still read what was reported to it.
    hub->Event = sink;
    auto task = std::make_shared<BaseTask>();
    auto* item = GameObject::Create("Item")->AddComponent<QuestPickUp>();
    item->type = QwestPickupType::KeyCard;
    item->RelatedTask = task;
    item->TakePickUp();
    ASSERT_EQ(sink->picked.size(), 1u);
    EXPECT_EQ(sink->picked[0].first, QwestPickupType::KeyCard);
    // Compares addresses: the report has to carry this very task, not an equal one.
    EXPECT_EQ(sink->picked[0].second, task.get());
}

}  // namespace
