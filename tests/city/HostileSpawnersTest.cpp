// The hostile modes' spawners and enemies without the city: paths, draws, speeds and bodies.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "city/EnemyAI.h"
#include "city/ModeSpawners.h"
#include "city/TalkingObject.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "ui/ZombieHUD.h"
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

namespace {

// A clip of `seconds` of silence, to time the phrase player's quiet times by.
std::shared_ptr<engine::AudioClip> Silence(float seconds) {
    return engine::AudioClip::Create("Silence", static_cast<int>(seconds * 1000), 1, 1000);
}

}  // namespace

// A phrase said keeps the speaker quiet for twice its length, a refused try for one length; a
// forced phrase plays regardless and leaves the quiet time alone; a kind without clips says nothing.
TEST_F(HostileSpawnersTest, PhrasesWaitTheirQuietTimeAndForcedOnesDoNot) {
    GameObject* speaker = GameObject::Create("Speaker");
    auto* source = speaker->AddComponent<engine::AudioSource>();
    auto* voice = speaker->AddComponent<TalkingObject>();
    voice->Phrases = {{PhraseType::Greeting, {Silence(1)}, 1}, {PhraseType::Attack, {Silence(0.5f)}, 0}, {PhraseType::Alarm, {}, 1}};
    EXPECT_EQ(voice->audioSource.Get(), source) << "found on its object";
    const float start = engine::Time::GameTime();
    voice->TalkPhraseOfType(PhraseType::Greeting);
    EXPECT_EQ(source->PlayingOneShots(), 1);
    EXPECT_NEAR(voice->nextAvaibleTalkTime - start, 2, 1e-3f);
    voice->TalkPhraseOfType(PhraseType::Greeting);
    EXPECT_EQ(source->PlayingOneShots(), 1) << "still quiet";
    voice->ForceTalk(PhraseType::Greeting);
    EXPECT_EQ(source->PlayingOneShots(), 2);
    EXPECT_NEAR(voice->nextAvaibleTalkTime - start, 2, 1e-3f) << "a forced phrase leaves the quiet time";
    voice->nextAvaibleTalkTime = 0;
    voice->TalkPhraseOfType(PhraseType::Attack);
    EXPECT_EQ(source->PlayingOneShots(), 2) << "the chance refused it";
    EXPECT_NEAR(voice->nextAvaibleTalkTime - engine::Time::GameTime(), 0.5f, 1e-3f) << "a refused try waits one length";
    voice->nextAvaibleTalkTime = 0;
    voice->TalkPhraseOfType(PhraseType::Alarm);
    voice->TalkPhraseOfType(PhraseType::RunOut);
    EXPECT_EQ(source->PlayingOneShots(), 2);
    EXPECT_EQ(voice->nextAvaibleTalkTime, 0) << "nothing to say, no wait";
}

// Zombie mode's counters: a zombie's death counts a zombie and a worm's a worm, each once, and only
// while the HUD is there; a dying zombie cries out once.
TEST_F(HostileSpawnersTest, KillsCountOnTheHudByKindAndOnce) {
    const auto spawn = [](const char* kind, float x) {
        return engine::Instantiate(*engine::Templates::Get(kind), engine::Vector3(x, 0, 0), engine::Quaternion::Identity());
    };
    GameObject* early = spawn("Custom/MaleZombie1", 0);
    Frames(1);
    early->GetComponent<EnemyAI>()->Die();  // no HUD yet
    auto* hud = GameObject::Create("Mode")->AddComponent<ZombieHUD>();
    GameObject* zombie = spawn("Custom/MaleZombie2", 4);
    GameObject* worm = spawn("Custom/Dinosaur3", 10);
    Frames(1);
    ASSERT_NE(worm->GetComponent<CaveWorm>(), nullptr) << "the third dinosaur is a cave worm";
    zombie->GetComponent<EnemyAI>()->Die();
    zombie->GetComponent<EnemyAI>()->Die();
    worm->GetComponent<EnemyAI>()->Die();
    EXPECT_EQ(hud->zombies, 1);
    EXPECT_EQ(hud->worms, 1);
    EXPECT_EQ(hud->CountersText(), "Zombies: 1   Worms: 1");
    auto* cry = zombie->GetComponent<engine::AudioSource>();
    ASSERT_NE(cry, nullptr);
    EXPECT_EQ(cry->PlayingOneShots(), 1) << "one cry, however often it dies";
}

// The worm's pace comes from its clip: it crawls toward 2 m/s and lunges at 0.5 m/s, at the eased
// animation speed itself; idle it stops.
TEST_F(HostileSpawnersTest, ACaveWormsPaceFollowsItsClip) {
    GameObject* body = engine::Instantiate(*engine::Templates::Get("Custom/Dinosaur3"), engine::Vector3::Zero(), engine::Quaternion::Identity());
    auto* worm = body->GetComponent<CaveWorm>();
    auto* clips = body->GetComponent<engine::Animation>();
    ASSERT_TRUE(worm && clips);
    Frames(1);
    struct Case {
        AnimationState state;
        const char* clip;
        float pace;
    } cases[] = {{AnimationState::Walk, "Move", 2}, {AnimationState::Run, "Move", 2}, {AnimationState::Attack, "Attack", 0.5f},
                 {AnimationState::Idle, "Idle", 0}};
    for (const Case& c : cases) {
        worm->animState = c.state;
        for (int i = 0; i < 200; ++i) worm->UpdateAnimState();
        EXPECT_TRUE(clips->IsPlaying(c.clip)) << c.clip;
        EXPECT_NEAR(worm->targetSpeed, c.pace, 0.01f) << c.clip;
        EXPECT_FLOAT_EQ(worm->agentSpeed, worm->targetSpeed);
    }
}
