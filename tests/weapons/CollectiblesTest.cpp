// Respawn points and the collectibles they keep: the delays after a take, a set's completion, the
// stored flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "framework/BaseProfile.h"
#include "tests/support/ServiceFakes.h"
#include "tests/weapons/WeaponsFixture.h"
#include "weapons/CollectionPickUpsManager.h"
#include "weapons/ObjectRespawner.h"
#include "weapons/Pickups.h"

namespace {
using engine::GameObject;
using Types = CollectionPickUpsManager::CollectionTypes;

// Keeps the name from each completion event in order, so a test can see both which set was
// completed and that it was reported once.
struct EventsFake final : IEvent {
    std::vector<std::string> collections;
    void PickUpCollectionEvent(const std::string& collection) override { collections.push_back(collection); }
};
struct HubFake final : IGameEventHub {
    EventsFake events;
    // The interface hands out a mutable pointer from a const method, while the fake holds its
    // events by value, hence the cast.
    IEvent* Events() const override { return const_cast<EventsFake*>(&events); }
    bool MassacreTaskActive() const override { return false; }
};

class CollectiblesTest : public weapons_testing::WeaponsTest {
protected:
    // The manager gets its container before a frame runs, because it initialises itself on its
    // first frame and looks for its points there.
    void SetUp() override {
        WeaponsTest::SetUp();
        pickups = GameObject::Create("PickUpManager")->AddComponent<PickUpManager>();
        hub = &testing_support::JoinFake<HubFake>(Services::Current().gameEvents);
        container = GameObject::Create("Collections");
        collections = GameObject::Create("CollectionPickUpsManager")->AddComponent<CollectionPickUpsManager>();
        collections->collectionsContainer = engine::Ref<engine::Transform>(&container->transform());
    }
    // Templates are registered by name and shared. A name already known is returned as it stands,
    // without a look at T, so two pickup types must not use the same name.
    template <class T>
    static GameObject* Template(const std::string& name) {
        if (GameObject* t = engine::Templates::Get(name)) return t;
        GameObject* t = engine::Templates::Create(name);
        t->AddComponent<engine::SphereCollider>(0.5f)->SetIsTrigger(true);
        t->AddComponent<T>();
        return t;
    }
    static GameObject* Collectible(Types type, const std::string& shownName = "") {
        // The shown name is part of the template name. Without it, the plain Orvanta item and the
        // one called "Blue Orb" would share one template, and the second call would rename the
        // first.
        GameObject* t = Template<CollectionPickup>(std::string("TestCollectible_") + CollectionPickUpsManager::TypeName(type) + shownName);
        t->GetComponent<CollectionPickup>()->CollectionType = type;
        t->GetComponent<CollectionPickup>()->m_ShowedName = shownName;
        return t;
    }
    // The point is built switched off, since enabling it is what spawns the item: the position and
    // prefab must be set by then. Without a parent it goes under the collections container and so
    // counts as part of a set; a test that wants an ordinary point passes another parent.
    ObjectRespawner* Point(GameObject* prefab, const engine::Vector3& at, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create("Point", parent ? &parent->transform() : &container->transform());
        go->transform().SetPosition(at);
        go->SetActive(false);
        auto* point = go->AddComponent<ObjectRespawner>();
        point->ObjectPrefab = engine::Ref<GameObject>(prefab);
        go->SetActive(true);
        return point;
    }
    static void Take(ObjectRespawner& point) {
        // A failed ASSERT leaves this helper and not the calling test, which goes on with the
        // failure recorded.
        ASSERT_NE(point.ControlledObject(), nullptr);
        point.ControlledObject()->GetComponent<PickUp>()->TakePickUp();
    }
    // Off and on again within one frame. No game time passes, so the point decides on the delay as
    // it stands at the moment of the call.
    static void Cycle(ObjectRespawner& point) {
        point.gameObject().SetActive(false);
        point.gameObject().SetActive(true);
    }
    PickUpManager* pickups = nullptr;
    HubFake* hub = nullptr;
    GameObject* container = nullptr;
    CollectionPickUpsManager* collections = nullptr;
};

// A taken pickup comes back at the first enable after its 60 s; one the pool took back for
// another reason (its sector went) comes back at the next enable.
TEST_F(CollectiblesTest, APointReplacesATakenPickupOnlyAfterItsDelay) {
    // A parent outside the container keeps this money point out of the collections.
    GameObject* other = GameObject::Create("Elsewhere");
    ObjectRespawner* point = Point(Template<MoneyPickup>("TestMoney"), {3, 0, 0}, other);
    GameObject* first = point->ControlledObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform().Position(), engine::Vector3(3, 0, 0));
    EXPECT_EQ(first->transform().Parent(), &other->transform()) << "beside the point, not under it";

    // Goes back to the pool without being taken, so no delay starts and the next enable may spawn
    // at once.
    first->GetComponent<PickUp>()->ReturnPickup();
    EXPECT_EQ(point->ControlledObject(), nullptr);
    Cycle(*point);
    ASSERT_NE(point->ControlledObject(), nullptr) << "not taken: back at once";

    Take(*point);
    EXPECT_EQ(point->ControlledObject(), nullptr);
    // 59 s falls short of the 60 s delay, and the 1.1 s below brings the total to 60.1 s. The
    // enable in between must not restart the delay, or the last one would find nothing.
    Seconds(59);
    Cycle(*point);
    EXPECT_EQ(point->ControlledObject(), nullptr);
    Seconds(1.1f);
    EXPECT_EQ(point->ControlledObject(), nullptr) << "only an enable spawns";
    Cycle(*point);
    ASSERT_NE(point->ControlledObject(), nullptr);
    EXPECT_TRUE(point->ControlledObject()->ActiveSelf());
}

// Taking the last of a set posts its count, raises the set's event with its name and stores the
// flags at once; the point keeps nothing alive after that, whenever it is enabled.
TEST_F(CollectiblesTest, TheLastOfASetCompletesItAndTakenItemsStayGone) {
    ObjectRespawner* a = Point(Collectible(Types::Orvanta), {0, 0, 0});
    ObjectRespawner* b = Point(Collectible(Types::Orvanta, "Blue Orb"), {5, 0, 0});
    ObjectRespawner* c = Point(Collectible(Types::Ormelo), {9, 0, 0});
    // Called directly instead of waiting for the manager's first frame. The points have to exist
    // by now, as their number sets the length of the flag array.
    collections->Init();
    // The helper sets no type on the point, so the value found here was assigned by the code under
    // test.
    EXPECT_EQ(a->ObjectType, RespawnedObjectType::CollectionItem);
    EXPECT_EQ(collections->Total(Types::Orvanta), 2);
    EXPECT_EQ(collections->Total(Types::Velmora), 0);
    std::vector<Types> taken;
    collections->OnElementTakenEvent.Add([&taken](Types t) { taken.push_back(t); });

    Take(*a);
    EXPECT_EQ(collections->Taken(Types::Orvanta), 1);
    // One of two is taken, so the set is not complete and no event may have been raised.
    EXPECT_TRUE(hub->events.collections.empty());
    Take(*b);
    // Gives the completion event plenty of frames to arrive, and also to arrive twice by mistake:
    // the list below must hold exactly one name.
    Frames(200);
    EXPECT_EQ(collections->Taken(Types::Orvanta), 2);
    EXPECT_EQ(hub->events.collections, std::vector<std::string>{"Orvanta"});
    EXPECT_EQ(taken, (std::vector<Types>{Types::Orvanta, Types::Orvanta}));
    // The flags follow the order in which the points were created: a and b are taken, c is not.
    EXPECT_EQ(*BaseProfile::ResolveArray<bool>(CollectionPickUpsManager::kStoreKey), (std::vector<bool>{true, true, false}));

    // Twice the 60 s delay of an ordinary pickup, so items still missing after a new enable are
    // gone for good and not merely waiting.
    Seconds(120);
    for (ObjectRespawner* p : {a, b}) {
        Cycle(*p);
        EXPECT_EQ(p->ControlledObject(), nullptr);
    }
    EXPECT_NE(c->ControlledObject(), nullptr);
}

// A stored array of another length (points added since) starts every set again; a scene without
// points reads and stores nothing and settles at once.
TEST_F(CollectiblesTest, AChangedNumberOfPointsResetsTheFlagsAndNoPointsIsNoStore) {
    // Two flags for the three points made below. Both are true, so a manager that kept them would
    // remove the first two items.
    BaseProfile::StoreArray(std::vector<bool>{true, true}, CollectionPickUpsManager::kStoreKey);
    ObjectRespawner* a = Point(Collectible(Types::Velmora), {0, 0, 0});
    Point(Collectible(Types::Velmora), {2, 0, 0});
    Point(Collectible(Types::Orvanta), {4, 0, 0});
    collections->Init();
    EXPECT_EQ(collections->collectinBools, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(*BaseProfile::ResolveArray<bool>(CollectionPickUpsManager::kStoreKey), (std::vector<bool>{false, false, false}));
    // Its old flag was true, and its item is there all the same because the reset came before any
    // flag was applied.
    EXPECT_NE(a->ControlledObject(), nullptr);

    auto* empty = GameObject::Create("Empty")->AddComponent<CollectionPickUpsManager>();
    // A container without children gives zero points, which must end in an initialised manager
    // with an empty array.
    empty->collectionsContainer = engine::Ref<engine::Transform>(&GameObject::Create("NoPoints")->transform());
    empty->Init();
    EXPECT_TRUE(empty->Initialized());
    EXPECT_TRUE(empty->collectinBools.empty());
    // The size is still 3, as the first manager stored it. Writing the empty array would have
    // wiped the progress of another scene that uses the same key.
    EXPECT_EQ(BaseProfile::ResolveArray<bool>(CollectionPickUpsManager::kStoreKey)->size(), 3u) << "the other scene's flags stand";
}

// Flags stored by an earlier game take their items away when the manager starts.
TEST_F(CollectiblesTest, StoredFlagsTakeTheirItemsAwayAtTheStart) {
    // Stored before the manager's first frame, when it reads the array. The second flag belongs to
    // b, the second point created.
    BaseProfile::StoreArray(std::vector<bool>{false, true}, CollectionPickUpsManager::kStoreKey);
    ObjectRespawner* a = Point(Collectible(Types::Velmora), {0, 0, 0});
    ObjectRespawner* b = Point(Collectible(Types::Velmora), {2, 0, 0});
    // The item appears as soon as the point is enabled, before the manager has read the flags. The
    // pointer is kept because the point lets go of the object, and the test still has to see it
    // switched off.
    GameObject* spawned = b->ControlledObject();
    ASSERT_NE(spawned, nullptr);
    Frames(1);  // the manager starts
    EXPECT_TRUE(collections->Initialized());
    EXPECT_EQ(collections->Taken(Types::Velmora), 1);
    EXPECT_NE(a->ControlledObject(), nullptr);
    EXPECT_EQ(b->ControlledObject(), nullptr);
    EXPECT_FALSE(spawned->ActiveSelf());
    EXPECT_TRUE(b->isTaken);
}

}  // namespace

#include "city/BaseNPC.h"
#include "city/SmartHumanoidController.h"
#include "tests/character/NpcFixture.h"

namespace {

// A pooled NPC template: its quiet and combat controllers, its status and hit box.
GameObject* NpcTemplate(const char* name) {
    // The template found must also carry a BaseNPC; one of the same name without it is not reused.
    if (GameObject* t = engine::Templates::Get(name); t && t->GetComponent<BaseNPC>()) return t;
    GameObject* t = engine::Templates::Create(name);
    t->AddComponent<engine::BoxCollider>(engine::Vector3(0.5f, 1.8f, 0.5f));
    auto* root = t->AddComponent<BaseNPC>();
    root->Controllers = {{NPCControllerType::Simple, engine::Ref<GameObject>(npc_testing::ControllerTemplate("TestQuietController", false))},
                         {NPCControllerType::Smart, engine::Ref<GameObject>(npc_testing::ControllerTemplate("TestSmartController", true))}};
    auto* status = t->AddComponent<npc_testing::TestNpc>();
    status->Ragdollable = false;
    // The root and its status refer to each other, and both links have to be set on the template
    // because the spawned NPC is used through them.
    status->BaseNPC = engine::Ref<BaseNPC>(root);
    root->StatusNpc = engine::Ref<BaseStatusNPC>(status);
    return t;
}

// A guard starts in the combat controller attacking every non-friendly target; a maniac alone
// keeps the quiet one; a killed guard comes back only after the delay.
TEST_F(CollectiblesTest, GuardsStartFightingAndAKilledOneWaitsItsDelay) {
    struct Case {
        bool guard, maniac;
        NPCControllerType controller;
    } cases[] = {{true, false, NPCControllerType::Smart}, {false, true, NPCControllerType::Simple}};
    for (const Case& c : cases) {
        GameObject* go = GameObject::Create("GuardPoint");
        // Switched off until the prefab, type and spawn flags are set, because enabling it spawns
        // the NPC with whatever they hold then.
        go->SetActive(false);
        auto* point = go->AddComponent<ObjectRespawner>();
        point->ObjectPrefab = engine::Ref<GameObject>(NpcTemplate("TestGuard"));
        point->ObjectType = RespawnedObjectType::Entity;
        point->SpawnGuardNpc = c.guard;
        point->SpawnManiacNpc = c.maniac;
        go->SetActive(true);
        ASSERT_NE(point->ControlledObject(), nullptr);
        BaseNPC* npc = point->ControlledObject()->GetComponent<BaseNPC>();
        EXPECT_EQ(npc->CurrentControllerType(), c.controller) << "guard " << c.guard;
        // Holds for the guard too: starting in combat changes the current controller, while the
        // quiet one it can fall back on stays Simple.
        EXPECT_EQ(npc->QuietControllerType, NPCControllerType::Simple);
        // The flag exists on the combat controller alone, so for the maniac case the cast gives
        // null and the check is skipped.
        if (auto* smart = dynamic_cast<SmartHumanoidController*>(npc->CurrentController())) {
            EXPECT_TRUE(smart->IsFCKingManiac);
        }
        if (!c.guard) continue;
        npc->StatusNpc->Die();
        Frames(2);
        // The body may still be held by the point two frames after the death. Returning it by hand
        // makes the point lose it now in either case, and the delay must come from the death, not
        // from the way the body left.
        if (point->ControlledObject()) (void)PoolManager::Instance().ReturnToPool(point->ControlledObject());
        EXPECT_EQ(point->ControlledObject(), nullptr);
        // The field holds the game time at which the delay ends, not the moment of the loss: at
        // game time 100 with a delay of 60 it would read about 160.
        EXPECT_NEAR(point->LostControllTime(), engine::Time::GameTime() + point->RespawnTime, 0.1f);
        // Enabled at once after the loss, with the delay still running, so nothing may spawn. The
        // same call 61 s later must bring a new guard.
        Cycle(*point);
        EXPECT_EQ(point->ControlledObject(), nullptr);
        Seconds(61);
        Cycle(*point);
        EXPECT_NE(point->ControlledObject(), nullptr);
    }
}

}  // namespace
