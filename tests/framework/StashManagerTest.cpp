/*
 * Checks that StashManager switches the city's objects on and off with the sectors they stand in,
 * and that props knocked loose are put back when stashed. Prop() places objects under the city
 * root, Stash() lists them, and the first frame sorts them by sector; after that the sector
 * manager's events drive the changes. The sector manager has to exist before that frame. The later
 * tests work on PseudoDynamicObject and its configuration directly, without a stash.
 */
#include "framework/StashManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/PseudoDynamicObject.h"
#include "tests/framework/SectorFixture.h"
#include "tests/support/Matchers.h"

namespace {
using engine::GameObject;
using engine::Vector3;
using testing_support::VectorNear;

class StashTest : public sector_testing::SectorTest {
protected:
    void SetUp() override {
        SectorTest::SetUp();
        root = GameObject::Create("City");
    }
    // Overrides belong to the process and not to the world, so they have to be removed here or
    // later tests would load them.
    void TearDown() override {
        engine::Resources::ClearOverrides();
        SectorTest::TearDown();
    }
    // Makes a child of the city root that the stash can find, either as a plain CityObject or as a
    // prop that can be knocked loose. All such props of a test share one configuration.
    GameObject* Prop(const char* name, const Vector3& at, bool pseudoDynamic = false) {
        GameObject* go = GameObject::Create(name, &root->transform());
        go->transform().SetPosition(at);
        go->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
        if (pseudoDynamic) go->AddComponent<PseudoDynamicObject>()->m_Config = config;
        else go->AddComponent<CityObject>();
        return go;
    }
    // The city root and its stash as the builder makes them: listed offline, first run on the
    // next frame.
    StashManager* Stash() {
        auto* stash = root->AddComponent<StashManager>();
        stash->RootCity = root;
        root->AddComponent<StashHelper>()->UpdateObjects();
        return stash;
    }
    GameObject* root = nullptr;
    // Built once per test object, so it also survives the TearDown and SetUp calls made inside a
    // test.
    std::shared_ptr<PdoConfiguration> config = [] {
        auto c = std::make_shared<PdoConfiguration>();
        c->OnEnable();
        return c;
    }();
};

TEST_F(StashTest, ObjectsFollowTheirSectors) {
    SectorManager* sectors = Manager(Vector3(50, 0, 50));  // sector 55
    GameObject* here = Prop("here", Vector3(60, 0, 60));
    GameObject* near = Prop("near", Vector3(150, 0, 150));   // 66, in the block
    GameObject* far = Prop("far", Vector3(-450, 0, -450));   // 0
    GameObject* off = Prop("off", Vector3(900, 0, 0));       // off the grid
    // Has neither component that Prop() adds, so it is not listed and keeps its state although it
    // is under the same root.
    GameObject* other = GameObject::Create("not a city object", &root->transform());
    StashManager* stash = Stash();
    EXPECT_EQ(stash->ObjectsToManage.size(), 4u);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "Added 4/0 Managing objects found. \nManaging objects: 4"));
    Frames(1, 0.02f);
    EXPECT_TRUE(stash->ObjectsToManage.empty());  // released after the first run
    EXPECT_EQ(stash->ManagedCount(), 4u);
    EXPECT_TRUE(here->ActiveSelf());
    EXPECT_TRUE(near->ActiveSelf());
    EXPECT_FALSE(far->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    EXPECT_TRUE(other->ActiveSelf());
    // Objects off the grid are kept under -1. No viewer sector activates that group, so `off`
    // stays hidden after the move as well.
    EXPECT_EQ(stash->ObjectsOf(-1).size(), 1u);

    // The viewer walks to the south-west corner: the old block is stashed, the new one unstashed.
    camera->transform().SetPosition(Vector3(-440, 0, -440));
    // The period between recomputations is at most 2 s, so 100 steps of 0.02 s contain at least
    // one.
    Frames(100, 0.02f);
    ASSERT_EQ(sectors->ViewerSector(), 0);
    EXPECT_FALSE(here->ActiveSelf());
    EXPECT_FALSE(near->ActiveSelf());
    EXPECT_TRUE(far->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
}

// Entries already listed keep their place, nulls and repeats are dropped, and new finds go to the
// end: {b, null, b} becomes {b, a}. The result counts only the additions, here 1.
TEST_F(StashTest, ListingKeepsEntriesAndSkipsDuplicates) {
    Manager(Vector3(0, 0, 0));
    GameObject* a = Prop("a", Vector3(1, 0, 1));
    GameObject* b = Prop("b", Vector3(2, 0, 2), true);
    auto* stash = root->AddComponent<StashManager>();
    stash->RootCity = root;
    stash->ObjectsToManage = {engine::Ref<GameObject>(b), nullptr, engine::Ref<GameObject>(b)};
    EXPECT_EQ(stash->UpdateObjects(), 1);
    ASSERT_EQ(stash->ObjectsToManage.size(), 2u);
    EXPECT_EQ(stash->ObjectsToManage[0].Get(), b);
    EXPECT_EQ(stash->ObjectsToManage[1].Get(), a);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "Added 1/1 Managing objects found."));
}

// The object is far from the viewer and would be hidden if sectors were known. The failed lookup
// ends as a logged error and does not escape from the frame.
TEST_F(StashTest, WithoutASectorManagerTheObjectsStayAsTheyAre) {
    GameObject* a = Prop("a", Vector3(-450, 0, -450));
    Stash();
    Frames(1, 0.02f);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "SectorManager is not initialized"));
}

TEST_F(StashTest, AKnockedPropIsRestoredWhenItsSectorIsStashed) {
    Manager(Vector3(50, 0, 50));
    GameObject* prop = Prop("bench", Vector3(60, 0.5f, 60), true);
    auto* pdo = prop->GetComponent<PseudoDynamicObject>();
    Stash();
    Frames(1, 0.02f);
    ASSERT_EQ(config->UpdateList().size(), 1u);
    // The first argument is an impulse: divided by the mass of 190 it gives 10 units/s along x and
    // 5 upwards. After half a second the prop is about 5 units away, well over the 2 checked
    // below.
    pdo->ReplaceOnDynamic(Vector3(190 * 10, 190 * 5, 0), Vector3(0, 50, 0));
    ASSERT_NE(pdo->OwnRigidbody(), nullptr);
    EXPECT_FLOAT_EQ(pdo->OwnRigidbody()->Mass(), 190);
    Frames(25, 0.02f);
    EXPECT_GT((prop->transform().Position() - Vector3(60, 0.5f, 60)).Magnitude(), 2.0f);

    camera->transform().SetPosition(Vector3(-440, 0, -440));
    Frames(100, 0.02f);
    EXPECT_FALSE(prop->ActiveSelf());
    // The prop leaves the update list when its sector is stashed, so nothing goes on moving it
    // while it is hidden.
    EXPECT_TRUE(config->UpdateList().empty());
    camera->transform().SetPosition(Vector3(50, 0, 50));
    Frames(100, 0.02f);
    ASSERT_TRUE(prop->ActiveSelf());
    // Stashing has undone the knock: the body is gone and the prop is back in its first place, so
    // the sector returns as it was before.
    EXPECT_FALSE(pdo->IsDynamic());
    EXPECT_EQ(prop->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_THAT(prop->transform().Position(), VectorNear(Vector3(60, 0.5f, 60), 1e-4f));
    Frames(10, 0.02f);  // static again: it no longer falls
    EXPECT_THAT(prop->transform().Position(), VectorNear(Vector3(60, 0.5f, 60), 1e-4f));
}

// Only hiding the whole object restores a prop; disabling the component alone must not. Even a
// zero impulse turns it loose, so the test needs no push.
TEST_F(StashTest, SwitchingOnlyThePropOffKeepsItLoose) {
    GameObject* prop = Prop("bin", Vector3(0, 5, 0), true);
    auto* pdo = prop->GetComponent<PseudoDynamicObject>();
    pdo->ReplaceOnDynamic(Vector3::Zero(), Vector3::Zero());
    pdo->SetEnabled(false);
    EXPECT_TRUE(pdo->IsDynamic());
    EXPECT_NE(pdo->OwnRigidbody(), nullptr);
}

// The cars carry 10 x 3 = 30 and 2000 x 25 = 50000 units of momentum, far below and far above what
// a prop withstands. The gap between the boxes is 2 units, so even the slow car arrives after
// about 0.67 s of the 1 s simulated, and its case is a real hit.
TEST_F(StashTest, HitsKnockLooseOnlyAboveTheStayImpulse) {
    struct Case {
        float mass, speed;
        bool loose;
    } cases[] = {{10, 3, false}, {2000, 25, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mass);
        TearDown();
        SetUp();
        GameObject* prop = Prop("lamp", Vector3(0, 0.5f, 0), true);
        auto* pdo = prop->GetComponent<PseudoDynamicObject>();
        GameObject* car = GameObject::Create("car");
        car->transform().SetPosition(Vector3(-3, 0.5f, 0));
        car->AddComponent<engine::BoxCollider>(Vector3(1, 1, 1));
        auto* body = car->AddComponent<engine::Rigidbody>();
        body->SetMass(c.mass);
        // Without gravity the car stays level with the prop and does not drop before it arrives.
        body->SetUseGravity(false);
        body->SetVelocity(Vector3(c.speed, 0, 0));
        Frames(50, 0.02f);
        EXPECT_EQ(pdo->IsDynamic(), c.loose);
        if (c.loose) {
            EXPECT_GT(body->Velocity().x, c.speed * 0.5f);  // the car drives on
        }
    }
}

TEST_F(StashTest, LoosePropsAreCappedAtTheConfiguredSpeed) {
    GameObject* prop = Prop("crate", Vector3(0, 50, 0), true);
    // PDOManager applies the speed limit to the props of the configurations it holds, so the
    // shared one has to be added to it.
    root->AddComponent<PDOManager>()->m_PdoConfigs.push_back(config);
    auto* pdo = prop->GetComponent<PseudoDynamicObject>();
    Frames(1, 0.02f);
    // This impulse would give 300 units/s. The lower bound below makes sure that the speed is cut
    // to the limit of 75 and not to something far smaller.
    pdo->ReplaceOnDynamic(Vector3(190 * 300, 0, 0), Vector3::Zero());
    Frames(2, 0.02f);
    EXPECT_LE(pdo->OwnRigidbody()->Velocity().Magnitude(), 75.0f + 0.5f);
    EXPECT_GT(pdo->OwnRigidbody()->Velocity().Magnitude(), 70.0f);
}

// One valid text, one that does not parse and one with a value out of range. The last two each log
// one error and fall back to 75. The squared limit has to follow in all three cases: 100 for 10,
// 5625 for 75.
TEST_F(StashTest, BrokenConfigurationLogsOneErrorAndGivesDefaults) {
    const char* texts[] = {"{\"BodyMass\": 50, \"StayImpulse\": 100, \"MaxVelocity\": 10}", "{not json", "{\"MaxVelocity\": -5}"};
    for (int i = 0; i < 3; ++i) {
        // Cleared for each text, so the count covers a single load.
        engine::Log::Clear();
        engine::Resources::SetOverride("Pdo/Test", texts[i]);
        auto c = PdoConfiguration::Load("Pdo/Test");
        EXPECT_EQ(engine::Log::EntryCount(), i == 0 ? 0u : 1u) << texts[i];
        EXPECT_FLOAT_EQ(c->MaxVelocity, i == 0 ? 10.0f : 75.0f);
        EXPECT_FLOAT_EQ(c->MaxSqrVelocity(), c->MaxVelocity * c->MaxVelocity);
    }
}

}  // namespace
