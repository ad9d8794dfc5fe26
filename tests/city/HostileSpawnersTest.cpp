// The hostile modes' spawners and enemies without the city: paths, draws, speeds and bodies.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "city/EnemyAI.h"
#include "city/ModeSpawners.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "framework/Preferences.h"
#include "tests/city/NpcWorldFixture.h"
#include "tests/support/ServiceFakes.h"
#include "common/Services.h"

namespace {
using engine::GameObject;

class HostileSpawnersTest : public NpcWorldTest {
protected:
    static std::vector<std::string> Names(const HostileModeSpawner& spawner) {
        std::vector<std::string> names;
        for (EnemyAI* e : spawner.GetComponentsInChildren<EnemyAI>()) names.push_back(e->gameObject().Name());
        return names;
    }
    // A path set without paths.
    static void RegisterEmptyPaths() {
        if (!engine::Templates::IsRegistered("TestNoPaths")) engine::Templates::Register("TestNoPaths", [](GameObject&) {});
    }
};

// The eased animation speed turns into a move speed without a jump where the walk's piece meets
// the run's, and never backwards: a zombie starting to walk only ever speeds up.
TEST_F(HostileSpawnersTest, TheZombiesMoveSpeedRisesSteadilyWithItsAnimationSpeed) {
    struct Case {
        float animation, speed;
    } cases[] = {{0, 0}, {0.2f, 0.4f}, {0.4f, 0.8f}, {0.5f, 1.0f}, {0.6f, 1.2f}, {0.8f, 2.6f}, {1.0f, 4.0f}, {-0.1f, 0}};
    for (const Case& c : cases) EXPECT_NEAR(Zombie::AgentSpeedFor(c.animation), c.speed, 1e-4f) << c.animation;
    float previous = 0;
    for (float t = 0; t <= 1.0f; t += 0.001f) {
        const float speed = Zombie::AgentSpeedFor(t);
        EXPECT_GE(speed, previous) << t;
        EXPECT_LT(speed - previous, 0.01f) << "no jump at " << t;
        previous = speed;
    }
}

// Each counted body takes itself off when it goes, also when the scene ends under it.
TEST_F(HostileSpawnersTest, TheCorpseCountFollowsTheBodiesLyingAbout) {
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 3; ++i) {
        bodies.push_back(engine::Instantiate(*engine::Templates::Get("Custom/MaleZombie1"), engine::Vector3(i * 3.0f, 0, 0),
                                             engine::Quaternion::Identity()));
        Frames(1);
        bodies.back()->GetComponent<EnemyAI>()->Die();
    }
    bodies[0]->GetComponent<EnemyAI>()->Die();
    EXPECT_EQ(EnemyAI::CorpseCount(), 3) << "a body dies once";
    engine::Destroy(bodies[0]);
    Frames(1);
    EXPECT_EQ(EnemyAI::CorpseCount(), 2);
    // In the open world they stay, at most ten of them.
    Seconds(10);
    EXPECT_EQ(EnemyAI::CorpseCount(), 2);
    if (!engine::SceneManager::IsRegistered("HostileNext")) engine::SceneManager::Register("HostileNext", 90, [](engine::Scene) {});
    world().Scenes().LoadScene("HostileNext");
    Frames(1);
    EXPECT_EQ(EnemyAI::CorpseCount(), 0);
}

// Each zombie's death is reported once to the phone's kill missions, when they are there.
TEST_F(HostileSpawnersTest, AZombiesDeathCountsOnceForTheKillMissions) {
    struct Kills final : IKillMissions {
        int count = 0;
        void EnemyKilled(GameObject&) override { ++count; }
    };
    GameObject* zombie = engine::Instantiate(*engine::Templates::Get("Custom/MaleZombie2"), engine::Vector3::Zero(),
                                             engine::Quaternion::Identity());
    Frames(1);
    zombie->GetComponent<EnemyAI>()->Die();  // none yet: nothing to tell
    Kills& kills = testing_support::JoinFake<Kills>(Services::Current().killMissions);
    GameObject* third = engine::Instantiate(*engine::Templates::Get("Custom/MaleZombie3"), engine::Vector3(6, 0, 0),
                                            engine::Quaternion::Identity());
    Frames(1);
    third->GetComponent<EnemyAI>()->Die();
    third->GetComponent<EnemyAI>()->Die();
    EXPECT_EQ(kills.count, 1);
}

// The same seed spawns the same enemies on the same paths in the same order; the spawner's draws
// are its own, whatever else draws from the shared generator.
TEST_F(HostileSpawnersTest, TheSameSeedRepeatsTheSpawns) {
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        engine::Random::InitState(run * 7919);  // the shared generator differs
        GameObject* holder = GameObject::Create("Mode");
        auto* spawner = holder->AddComponent<ZombieSpawner>();
        Seconds(8.1f);
        std::vector<std::string> names = Names(*spawner);
        ASSERT_EQ(names.size(), 25u);
        for (const PathSlot& slot : spawner->Slots()) names.push_back(slot.currentEnemy->Name());
        runs.push_back(names);
        engine::Destroy(holder);
        Frames(1);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// About 70 % of the dinosaurs are of the first kind, 10 % of the second and 20 % of the third.
TEST_F(HostileSpawnersTest, DinosaurKindsComeInTheirShares) {
    auto* spawner = GameObject::Create("Mode")->AddComponent<DinosaurSpawner>();
    std::map<std::string, int> kinds;
    for (int i = 0; i < 1000; ++i) {
        GameObject* d = spawner->SpawndinosaurAt({0, -50, 0});
        ASSERT_NE(d, nullptr);
        ++kinds[d->Name()];
        engine::Destroy(d);
    }
    EXPECT_NEAR(kinds["Dinosaur1(Clone)"], 700, 50);
    EXPECT_NEAR(kinds["Dinosaur2(Clone)"], 100, 35);
    EXPECT_NEAR(kinds["Dinosaur3(Clone)"], 200, 45);
    struct Case {
        int draw;
        const char* kind;
    } cases[] = {{0, "Dinosaur1"}, {6, "Dinosaur1"}, {7, "Dinosaur2"}, {8, "Dinosaur3"}, {9, "Dinosaur3"}};
    for (const Case& c : cases) EXPECT_EQ(spawner->GetDinosaurOfType(c.draw)->Name(), c.kind) << c.draw;
}

// A path set without paths spawns nothing and says so; the dinosaur mode then leaves the player
// where he is; a replacement for a path not in the set is refused.
TEST_F(HostileSpawnersTest, NoPathsSpawnNothingAndTheOriginIsNoMove) {
    RegisterEmptyPaths();
    GameObject* zombies = GameObject::Create("Zombies");
    zombies->SetActive(false);
    auto* z = zombies->AddComponent<ZombieSpawner>();
    z->zombiePathsResourcePath = "TestNoPaths";
    zombies->SetActive(true);
    Seconds(9);
    EXPECT_TRUE(Names(*z).empty());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "has no paths; no enemy spawns"));

    GameObject* dinosaurs = GameObject::Create("Dinosaurs");
    dinosaurs->SetActive(false);
    auto* d = dinosaurs->AddComponent<DinosaurSpawner>();
    d->dinosaurPathsResourcePath = "TestNoPaths";
    dinosaurs->SetActive(true);
    d->TeleportBackToOrigin();
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "no dinosaur paths; the player stays where he is"));
    EXPECT_TRUE(Names(*d).empty());

    z->RespawnZombie(&GameObject::Create("Stray")->transform());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "No possible path returned for zombies, didn't spawn."));
    d->Respawndinosaur(nullptr);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "No possible path returned for dinosaurs, didn't spawn."));
}

}  // namespace
