/*
 * Drives the game mode switch through its whole life: creation from two stored flags, the delayed
 * traffic growth, a change of mode, and the end by leaving or quitting. The manager reads the
 * flags when it is created, so a test stores them first and adds the component afterwards. Its
 * calls to the outside go to a fake that notes them in one journal, and the tests compare that
 * journal in order. Tests about ending a mode clear the journal after creation, so only the later
 * calls are compared.
 */
#include "framework/GameManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/persist/PlayerPrefs.h"
#include "common/Services.h"
#include "framework/Preferences.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::GameObject;
using ::testing::ElementsAreArray;

// Every hook the switch calls, noted in one journal so the order shows.
class GameManagerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        testing_support::ResetProcessState();
        WorldTest::SetUp();
        player = GameObject::Create("Player");
        start = GameObject::Create("Start");
        start->transform().SetPosition(engine::Vector3(5, 0, 5));
        auto& modes = testing_support::JoinFake<testing_support::GameModeFake>(Services::Current().gameMode);
        modes.event = [this](std::string_view e) { Note(std::string(e)); };
        modes.closeMobile = [this] { Note("phone away"); };
        modes.quests = [this](bool shown) { Note(shown ? "quests shown" : "quests hidden"); };
        modes.density = [this](float d) { Note("density " + std::to_string(static_cast<int>(d))); };
        modes.limits = [this](int32_t p, int32_t v) { Note("limits " + std::to_string(p) + "/" + std::to_string(v)); };
        modes.spawner = [this](GameObject&, int32_t mode) { Note("spawner " + std::to_string(mode)); };
        modes.body = [this] { return player; };
        modes.start = [this] { return &start->transform(); };
    }
    void TearDown() override {
        // The world goes first because taking it down can still run the manager's leaving code,
        // which clears the flags through Preferences. Preferences and the store beneath it are
        // closed after that.
        WorldTest::TearDown();
        Preferences::DestroyInstance();
        engine::PlayerPrefs::Close();
    }
    void Note(std::string s) {
        if (s == "phone away" || s.starts_with("spawner")) return;  // not part of the compared order
        journal.push_back(std::move(s));
    }
    // Puts the player far from the start point before the manager exists, so a move to the start
    // can only have happened during creation.
    GameManager* Create(int zombie, int dinosaur) {
        Preferences::SetIsZombieMode(zombie);
        Preferences::SetIsDinosaurMode(dinosaur);
        player->transform().SetPosition(engine::Vector3(100, 0, 100));
        return GameObject::Create("GameManager")->AddComponent<GameManager>();
    }
    bool Teleported() const { return player->transform().Position() == engine::Vector3(5, 0, 5); }

    GameObject* player = nullptr;
    GameObject* start = nullptr;
    std::vector<std::string> journal;
};

// One pair of flags with all that creation should cause; holder tells whether the mode keeps an
// extras object, which the open world does not.
struct FlagCase {
    const char* name;
    int zombie, dinosaur;
    std::vector<std::string> events;  // at creation, in order
    bool teleported;
    bool holder;
};

class GameManagerFlags : public GameManagerTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(GameManagerFlags, SetsUpTheModeInOrder) {
    const FlagCase& c = GetParam();
    GameManager* m = Create(c.zombie, c.dinosaur);
    EXPECT_THAT(journal, ElementsAreArray(c.events));
    EXPECT_EQ(Teleported(), c.teleported);
    EXPECT_EQ(m->CurrentGameModeExtras() != nullptr, c.holder);
    // Instance gives a handle, so it is dereferenced and its address taken to compare it with the
    // plain pointer.
    EXPECT_EQ(&*GameManager::Instance(), m);
}

// With both flags set the zombie mode is set up in full, then both modes are ended and the
// dinosaur mode starts. That is why density and quests appear twice, and why the player is moved
// although the dinosaur mode alone leaves him in place.
INSTANTIATE_TEST_SUITE_P(
    All, GameManagerFlags,
    ::testing::Values(
        FlagCase{"OpenWorld", 0, 0, {"OpenWorldMode_Started", "quests shown"}, true, false},
        FlagCase{"Zombie", 1, 0, {"density 0", "quests hidden", "ZombieMode_Started"}, true, true},
        FlagCase{"Dinosaur", 0, 1, {"density 0", "quests hidden", "DinosaurMode_Started"}, false, true},
        FlagCase{"Both", 1, 1,
                 {"density 0", "quests hidden", "ZombieMode_Started", "ZombieModeEnded", "DinosaurModeEnded", "density 0",
                  "quests hidden", "DinosaurMode_Started"},
                 true, true},
        // A flag other than 0 and 1 is an error and reads as 0.
        FlagCase{"Broken", 7, 0, {"OpenWorldMode_Started", "quests shown"}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, OpenWorldGrowsTrafficAfterFourSecondsAndSavesItsKey) {
    Create(0, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Open_world"), 1);
    // Stops at 3.9 s and goes on to 4.1 s, keeping clear of the 4 s mark itself, where summed
    // float steps could fall on either side. The count of 1 also shows that the growth is not
    // repeated at once.
    Seconds(3.9f, 0.1f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "limits 4/4"), 0);
    Seconds(0.2f, 0.1f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "limits 4/4"), 1);
}

TEST_F(GameManagerTest, BrokenFlagIsLogged) {
    Create(0, 3);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "IsDinosaurMode reads 3"));
}

TEST_F(GameManagerTest, LeavingTheSceneEndsTheModeAndClearsTheFlags) {
    GameManager* m = Create(1, 0);
    GameObject* holder = m->CurrentGameModeExtras();
    journal.clear();
    // Switching the object off stands in for leaving the scene: the mode is ended once and both
    // flags return to 0, so the next scene would start in the open world.
    m->gameObject().SetActive(false);
    EXPECT_THAT(journal, ElementsAreArray({"ZombieModeEnded"}));
    EXPECT_EQ(Preferences::IsZombieMode(), 0);
    EXPECT_EQ(Preferences::IsDinosaurMode(), 0);
    // Ending the mode itself destroys the holder and its spawner.
    m->gameObject().SetActive(true);
    m->RemoveCurrentGameMode();
    // Gives a deferred destruction a frame to happen before the lookup by name.
    Frames(1);
    EXPECT_EQ(GameObject::Find("ZombieMode"), nullptr);
    (void)holder;
}

TEST_F(GameManagerTest, QuitEndsTheModeToo) {
    GameManager* m = Create(0, 1);
    journal.clear();
    // Called directly, with the object still active, so the end of the mode comes from the quit
    // hook and not from deactivation.
    m->OnApplicationQuit();
    EXPECT_THAT(journal, ElementsAreArray({"DinosaurModeEnded"}));
    EXPECT_EQ(Preferences::IsDinosaurMode(), 0);
}

TEST_F(GameManagerTest, UnknownIndexOnlyEndsTheCurrentMode) {
    GameManager* m = Create(1, 0);
    journal.clear();
    // No mode has index 5: the old one is ended and its holder let go, but nothing starts in its
    // place.
    m->SetGameMode(5);
    EXPECT_THAT(journal, ElementsAreArray({"ZombieModeEnded"}));
    EXPECT_EQ(m->CurrentGameModeExtras(), nullptr);
}

}  // namespace
