// The hostile modes in the game scene: their enemies on the city's paths, kept at 25 as they die.
#include <gtest/gtest.h>

#include <set>

#include "character/PlayerManager.h"
#include "city/EnemyAI.h"
#include "city/ModeSpawners.h"
#include "content/HostileModes.h"
#include "content/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Resources.h"
#include "engine/render/RenderSettings.h"
#include "framework/Preferences.h"
#include "missions/IdentifyingTag.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::GameObject;

class HostileModesSceneTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
        content::RegisterScenes();
    }
    void Enter(int zombie, int dinosaur) {
        world().Scenes().LoadScene(content::kMenuScene);
        Preferences::SetIsZombieMode(zombie);
        Preferences::SetIsDinosaurMode(dinosaur);
        world().Scenes().LoadScene(content::kGameScene);
        Frames(1, 0.02f);
    }
    static std::vector<EnemyAI*> Alive(HostileModeSpawner& spawner) {
        std::vector<EnemyAI*> out;
        for (EnemyAI* e : spawner.GetComponentsInChildren<EnemyAI>())
            if (!e->IsDead()) out.push_back(e);
        return out;
    }
    static HitEntity* Player() { return PlayerManager::Instance()->Player.Get(); }
};

// The first enemies stand on the free paths at once, the rest come within 8 s; the killed are
// replaced on their own paths just over 9 s later, so 25 stay on the streets. The fog is the mode's.
TEST_F(HostileModesSceneTest, ZombieModeKeepsTwentyFiveZombiesAsTheyDie) {
    Enter(1, 0);
    ZombieSpawner* spawner = ZombieSpawner::Instance();
    ASSERT_NE(spawner, nullptr);
    const int paths = static_cast<int>(spawner->Slots().size());
    ASSERT_GE(paths, 10);
    EXPECT_EQ(static_cast<int>(Alive(*spawner).size()), paths);
    for (const PathSlot& slot : spawner->Slots()) {
        ASSERT_TRUE(slot.currentEnemy);
        EXPECT_LT(engine::Vector3::Distance(slot.currentEnemy->transform().Position(), slot.pathObject->GetChild(0)->Position()), 0.01f);
    }
    int questsShown = 0, questObjects = 0;
    for (IdentifyingTag* tag : engine::FindObjectsOfType<IdentifyingTag>(true)) {
        questObjects += tag->knownTag == IdentifyingTag::kQuest;
        questsShown += tag->knownTag == IdentifyingTag::kQuest && tag->gameObject().ActiveInHierarchy();
    }
    EXPECT_GT(questObjects, 0);
    EXPECT_EQ(questsShown, 0) << "the quests' start points are hidden";
    Player()->Immortal = true;  // the count is what is watched, not the fight
    Seconds(8.1f, 0.02f);
    EXPECT_EQ(Alive(*spawner).size(), 25u);
    EXPECT_TRUE(engine::RenderSettings::Fog());
    EXPECT_EQ(engine::RenderSettings::FogEndDistance(), 60);

    std::vector<EnemyAI*> alive = Alive(*spawner);
    std::set<engine::Transform*> killedPaths;
    for (int i = 0; i < 5; ++i) {
        killedPaths.insert(alive[static_cast<size_t>(i)]->sequentialPatrolPath.Get());
        alive[static_cast<size_t>(i)]->Die();
    }
    EXPECT_EQ(Alive(*spawner).size(), 20u);
    EXPECT_EQ(EnemyAI::CorpseCount(), 5);
    Seconds(8.4f, 0.02f);
    EXPECT_EQ(EnemyAI::CorpseCount(), 5) << "the bodies lie 8.5 s";
    Seconds(0.2f, 0.02f);
    EXPECT_EQ(EnemyAI::CorpseCount(), 0);
    EXPECT_EQ(Alive(*spawner).size(), 20u) << "the replacements come 0.5 s after the bodies go";
    Seconds(0.5f, 0.02f);
    EXPECT_EQ(Alive(*spawner).size(), 25u);
    EXPECT_EQ(spawner->SpawnedCount(), 30);
    for (const PathSlot& slot : spawner->Slots())
        if (killedPaths.count(slot.pathObject.Get())) {
            EXPECT_FALSE(slot.currentEnemy->GetComponent<EnemyAI>()->IsDead());
        }

    world().Scenes().LoadScene(content::kMenuScene);
    Frames(1, 0.02f);
    EXPECT_FALSE(engine::RenderSettings::Fog() && engine::RenderSettings::FogEndDistance() == 60);
    EXPECT_EQ(Preferences::IsZombieMode(), 0);
}

// Zombies walk at the player from their paths and bite him for 10 at a time.
TEST_F(HostileModesSceneTest, ZombiesChaseAndBiteThePlayer) {
    Enter(1, 0);
    std::vector<float> bites;
    Player()->DamageEvent.Add([&bites](float damage, HitEntity* owner) {
        if (dynamic_cast<Zombie*>(owner)) bites.push_back(damage);
    });
    Seconds(16, 0.02f);
    ASSERT_FALSE(bites.empty());
    EXPECT_EQ(bites.front(), 10);
}

// Within 2 m a zombie bites at once and then every second; at 2 m it is still walking up.
TEST_F(HostileModesSceneTest, AZombieBitesWithinTwoMetresOnceASecond) {
    Enter(1, 0);
    const engine::Vector3 at = Player()->transform().Position();
    GameObject* near = engine::Instantiate(*engine::Templates::Get("Custom/MaleZombie1"), at + engine::Vector3(1.9f, 0, 0),
                                           engine::Quaternion::Identity());
    GameObject* far = engine::Instantiate(*engine::Templates::Get("Custom/MaleZombie1"), at + engine::Vector3(0, 0, -2.05f),
                                          engine::Quaternion::Identity());
    std::vector<std::pair<HitEntity*, float>> bites;
    Player()->DamageEvent.Add([&bites](float damage, HitEntity* owner) { bites.emplace_back(owner, damage); });
    Seconds(0.2f, 0.02f);
    ASSERT_EQ(bites.size(), 1u);
    EXPECT_EQ(bites[0].first, near->GetComponent<EnemyAI>());
    EXPECT_EQ(bites[0].second, 10);
    EXPECT_EQ(Player()->LastDamageType, DamageType::Bullet);
    Seconds(0.7f, 0.02f);
    EXPECT_EQ(bites.size(), 1u) << "the next bite waits a second; the zombie at 2 m has not bitten";
    Seconds(0.2f, 0.02f);
    ASSERT_GE(bites.size(), 2u);
    EXPECT_EQ(bites[1].first, near->GetComponent<EnemyAI>());
    (void)far;
}

// Dinosaur mode puts the player at its path set's root and back there after he is resurrected.
TEST_F(HostileModesSceneTest, DinosaurModePlacesThePlayerAtItsOrigin) {
    Enter(0, 1);
    DinosaurSpawner* spawner = DinosaurSpawner::Instance();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(ZombieSpawner::Instance(), nullptr);
    EXPECT_LT(engine::Vector3::Distance(Player()->transform().Position(), content::kDinosaurOrigin), 0.5f);
    EXPECT_EQ(Alive(*spawner).size(), spawner->Slots().size());
    Player()->transform().SetPosition({8.5f, 0.2f, 8.5f});
    spawner->TeleportBackToOrigin();
    EXPECT_LT(engine::Vector3::Distance(Player()->transform().Position(), content::kDinosaurOrigin), 0.5f);
}

}  // namespace
