#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/persist/PlayerPrefs.h"
#include "framework/BaseProfile.h"
#include "missions/Achievement.h"
#include "tests/missions/QwestFixture.h"
#include "ui/UIGame.h"

namespace {

// Counts the player's deaths up to a target and hears the events a quest task does not.
class DeathCount : public Achievement {
public:
    int32_t target = 3;
    std::vector<DethType> causes;
    int levels = 0, shopVisits = 0, bought = 0;
    void Init() override { achiveParams = SaveLoadAchievmentStruct(false, 0, target); }
    void PlayerDeadEvent(DethType cause) override {
        causes.push_back(cause);
        if (++achiveParams.achiveCounter >= achiveParams.achiveTarget) AchievComplite();
    }
    void GetLevelEvent(int) override { ++levels; }
    void GetShopEvent() override { ++shopVisits; }
    void BuyItemEvent(GameItem*) override { ++bought; }
};

// A task that keeps what reached it.
class RecordingTask : public BaseTask {
public:
    std::vector<DethType> deaths;
    int levels = 0, bought = 0;
    void PlayerDeadEvent(DethType cause) override { deaths.push_back(cause); }
    void GetLevelEvent(int) override { ++levels; }
    void BuyItemEvent(GameItem*) override { ++bought; }
};

class AchievementsHubTest : public QwestTest {
protected:
    DeathCount* Add(GameEventManager& owner, const std::string& name, int32_t target = 3) {
        auto* a = engine::GameObject::Create(name, &owner.transform())->AddComponent<DeathCount>();
        a->achievementName = name;
        a->target = target;
        return a;
    }
    static bool Active(const GameEventManager& owner, const Achievement* a) {
        for (const auto& r : owner.activeAchievements)
            if (r.Get() == a) return true;
        return false;
    }
    static SaveLoadAchievmentStruct Stored(const std::string& name) {
        return BaseProfile::ResolveValue<SaveLoadAchievmentStruct>(name, SaveLoadAchievmentStruct(false, -1, -1));
    }
};

// Progress saved by one scene's hub is what the next scene's hub reads back; a done achievement
// comes back done and out of the unfinished list.
TEST_F(AchievementsHubTest, SavedProgressComesBackInTheNextHub) {
    DeathCount* deaths = Add(*hub, "Deaths");
    DeathCount* once = Add(*hub, "Once", 1);
    hub->InitAchievements();
    ASSERT_EQ(hub->allAchievements.size(), 2u);
    hub->Event->PlayerDeadEvent(DethType::Falling);
    hub->Event->PlayerDeadEvent(DethType::Drowing);
    EXPECT_EQ(deaths->achiveParams.achiveCounter, 2);
    EXPECT_TRUE(once->achiveParams.isDone);
    hub->SaveAchievements();

    auto* next = engine::GameObject::Create("NextScene")->AddComponent<GameEventManager>();
    DeathCount* deathsAgain = Add(*next, "Deaths");
    DeathCount* onceAgain = Add(*next, "Once", 1);
    next->InitAchievements();
    EXPECT_EQ(deathsAgain->achiveParams.achiveCounter, 2);
    EXPECT_EQ(deathsAgain->achiveParams.achiveTarget, 3);
    EXPECT_FALSE(deathsAgain->achiveParams.isDone);
    EXPECT_TRUE(Active(*next, deathsAgain));
    EXPECT_TRUE(onceAgain->achiveParams.isDone);
    EXPECT_FALSE(Active(*next, onceAgain));

    // With the reset switch the initial progress overwrites what was stored.
    auto* fresh = engine::GameObject::Create("Reset")->AddComponent<GameEventManager>();
    fresh->AchievmentsReset = true;
    DeathCount* reset = Add(*fresh, "Deaths");
    fresh->InitAchievements();
    EXPECT_EQ(reset->achiveParams.achiveCounter, 0);
    EXPECT_EQ(Stored("Deaths").achiveCounter, 0);
}

// What is stored decides the loaded progress: nothing or unreadable text gives the initial
// progress, stored again in place of the bad text.
TEST_F(AchievementsHubTest, StoredTextDecidesTheLoadedProgress) {
    struct Case {
        const char* stored;  // null: nothing stored
        bool done;
        int32_t counter, target;
    } cases[] = {
        {nullptr, false, 0, 3},
        {R"({"isDone":false,"achiveCounter":2,"achiveTarget":3})", false, 2, 3},
        {R"({"isDone":true,"achiveCounter":3,"achiveTarget":3})", true, 3, 3},
        {"{", false, 0, 3},
        {"[1,2]", false, 0, 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "Case" + std::to_string(n++);
        if (c.stored) engine::PlayerPrefs::Store().SetString(BaseProfile::Key(name), c.stored);
        DeathCount* a = Add(*hub, name);
        a->Init();
        a->LoadAchiev();
        SCOPED_TRACE(c.stored ? c.stored : "nothing");
        EXPECT_EQ(a->achiveParams.isDone, c.done);
        EXPECT_EQ(a->achiveParams.achiveCounter, c.counter);
        EXPECT_EQ(a->achiveParams.achiveTarget, c.target);
        const SaveLoadAchievmentStruct stored = Stored(name);
        EXPECT_EQ(stored.achiveCounter, c.counter);
        EXPECT_EQ(stored.isDone, c.done);
    }
}

// The quest side hears a death as None and only the timed quest's task hears it; every unfinished
// achievement hears the real cause, also one added to nobody's list by a completion on the way.
// Levels and shop visits reach achievements only, bought items quests only.
TEST_F(AchievementsHubTest, EventsReachTheSidesTheyBelongTo) {
    DeathCount* first = Add(*hub, "First", 1);
    DeathCount* second = Add(*hub, "Second", 5);
    hub->InitAchievements();
    auto frozen = Task<RecordingTask>();
    hub->StartQwest(Quest("Plain", {frozen}));
    auto timed = Task<RecordingTask>();
    auto run = Quest("Run", {timed});
    run->TimerValue = 60;
    hub->StartQwest(run);

    hub->Event->PlayerDeadEvent(DethType::Explosion);
    EXPECT_EQ(timed->deaths, std::vector<DethType>{DethType::None});
    EXPECT_TRUE(frozen->deaths.empty());
    EXPECT_EQ(first->causes, std::vector<DethType>{DethType::Explosion});
    EXPECT_EQ(second->causes, std::vector<DethType>{DethType::Explosion});  // heard although the first completed first
    EXPECT_FALSE(Active(*hub, first));

    hub->Event->PlayerDeadEvent(DethType::Shooting);
    EXPECT_EQ(first->causes.size(), 1u);  // done: hears no more
    EXPECT_EQ(second->causes.size(), 2u);

    hub->Event->GetLevelEvent(4);
    hub->Event->GetShopEvent();
    hub->Event->BuyItemEvent(nullptr);
    EXPECT_EQ(second->levels, 1);
    EXPECT_EQ(second->shopVisits, 1);
    EXPECT_EQ(second->bought, 0);
    EXPECT_EQ(timed->levels, 0);
    EXPECT_EQ(timed->bought, 1);
}

// Opening the pause panel and leaving for the menu save the achievements, also when the UI
// root is built after the hub.
TEST_F(AchievementsHubTest, PausePanelAndExitToMenuSave) {
    DeathCount* deaths = Add(*hub, "Deaths");
    hub->InitAchievements();
    auto* ui = engine::GameObject::Create("UI")->AddComponent<UIGame>();
    hub->Start();
    deaths->achiveParams.achiveCounter = 1;
    ui->OnPausePanelOpen.Raise();
    EXPECT_EQ(Stored("Deaths").achiveCounter, 1);
    deaths->achiveParams.achiveCounter = 2;
    ui->OnExitInMenu.Raise();
    EXPECT_EQ(Stored("Deaths").achiveCounter, 2);
}

}  // namespace
