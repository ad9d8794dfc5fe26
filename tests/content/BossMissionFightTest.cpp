/*
 * Plays the boss mission from its start point to victory, defeat or refusal, through the same
 * builder and service wiring as the content code. SetUp builds the hub and the mission and keeps
 * pointers to the manager, the screens and the current mission. EnterTheFight then drives the
 * shared path: briefing, confirmation, arena loaded beside the city, player moved to the boss.
 * From there the tests deal damage or kill the player, let frames run until a window or state
 * appears, and compare money, gems and completion counts with the values read at the start.
 */
#include <gtest/gtest.h>

#include "content/BossMissions.h"
#include "content/CityLayout.h"
#include "content/ServicesJoin.h"
#include "engine/persist/PlayerPrefs.h"
#include "missions/BossBody.h"
#include "missions/GameEventManager.h"
#include "missions/MissionManager.h"
#include "missions/MissionViewController.h"
#include "tests/character/PlayerFixture.h"
#include "ui/GameplayUtils.h"

namespace {

// The city's boss mission on a flat ground: the player, the quest hub, the manager and its screens.
class BossMissionFightTest : public player_test::PlayerTest {
protected:
    // Preferences go to memory before the mission is built, so a completion count is neither read
    // from nor left on disk. The manager, the screens and the current mission are fetched only
    // after two frames have run.
    void SetUp() override {
        PlayerTest::SetUp();
        engine::PlayerPrefs::UseInMemory();
        hub = engine::GameObject::Create("Events")->AddComponent<GameEventManager>();
        engine::GameObject::Create("UI");
        content::JoinServices();
        content::BuildBossMissions(content::CityLayout{});
        Frames(2);
        manager = MissionManager::Instance();
        ASSERT_TRUE(manager);
        screens = engine::FindObjectOfType<MissionViewController>();
        ASSERT_TRUE(screens);
        mission = manager->m_Variables->m_CurrentMission;
        ASSERT_TRUE(mission);
    }
    // The pause is static state, and a test may end with it held, as the last one does with its
    // briefing open. It is cleared so the next test doesn't start paused.
    void TearDown() override {
        GameplayUtils::Reset();
        PlayerTest::TearDown();
    }
    // Null counts as not shown, and so does an object whose parent is hidden.
    bool Shown(const engine::GameObject* o) const { return o && o->ActiveInHierarchy(); }
    bool Briefing() const { return Shown(&screens->m_StartMissionView->gameObject()); }
    bool DefeatWindow() const { return Shown(&screens->m_DefeatMissionView->gameObject()); }
    bool CompletePanel() const { return Shown(screens->m_CompletePanel.Get()); }
    bool BossBar() const { return Shown(&screens->m_BossHpBar->gameObject()); }
    bool ArenaLoaded() const { return engine::SceneManager::Instance().GetSceneByName(content::kBossArenaScene).IsLoaded(); }
    // Read anew on each call, since the current boss changes with the mission; it can be null.
    BossManager* Boss() const { return manager->m_Variables->m_CurrentBoss.Get(); }

    // Walks into the start point, accepts the briefing and waits for the fight to start.
    void EnterTheFight() {
        // Puts the player straight onto the point. A failed assertion in here leaves only this
        // helper, so the test that called it still continues.
        player->transform().SetPosition(mission->startPosition.position);
        ASSERT_TRUE(FramesUntil(1, 1 / 60.0f, [&] { return Briefing(); })) << "the start point opens the briefing";
        EXPECT_TRUE(GameplayUtils::OnPause());
        ASSERT_EQ(screens->m_StartMissionView->GetRewardHolder()->ChildCount(), 2);
        // Confirming lifts the pause and raises the wait panel within the call itself, as both are
        // checked before another frame runs.
        screens->Confirm();
        EXPECT_FALSE(GameplayUtils::OnPause());
        EXPECT_TRUE(Shown(screens->m_WaitPanel.Get()));
        Frames(3);
        EXPECT_TRUE(ArenaLoaded());
        EXPECT_NE(engine::SceneManager::Instance().GetActiveScene().Name(), content::kBossArenaScene) << "the city stays active";
        ASSERT_TRUE(Boss());
        // A tolerance rather than an exact match, because frames have already run with the player
        // in the arena.
        EXPECT_LT(engine::Vector3::Distance(player->transform().Position(), mission->teleportPosition.position), 1.5f);
    }

    // The three raw pointers are borrowed from objects in the world. The mission is shared, so its
    // completion count can still be read after the fight has ended.
    GameEventManager* hub = nullptr;
    MissionManager* manager = nullptr;
    MissionViewController* screens = nullptr;
    std::shared_ptr<MissionConfigBase> mission;
};

TEST_F(BossMissionFightTest, KillingTheBossPaysOnceShowsTheCompletePanelAndBringsThePlayerBack) {
    const int money = info->GetInfoValue(PlayerInfoType::Money);
    const int gems = info->GetInfoValue(PlayerInfoType::Gems);
    EnterTheFight();
    // Entering leaves the mission in a wait before the fight, so the state is polled for up to
    // five seconds before the boss is hit.
    ASSERT_TRUE(FramesUntil(5, 1 / 60.0f, [&] { return manager->State() == MissionState::Playing; }));
    EXPECT_TRUE(BossBar());
    EXPECT_EQ(screens->m_BossHpBar->m_Label->GetText(), "THE BRUTE");
    BossHitEntity* boss = Boss()->m_HitEntity.Get();
    boss->OnHit(DamageType::Bullet, player, 150, {}, {}, 0);
    // A hit of 150 has to take a quarter of the bar, which fits a full health of 600: 1 - 150 /
    // 600 = 0.75.
    EXPECT_NEAR(screens->m_BossHpBar->SliderValue(), 0.75f, 0.01f);
    EXPECT_LT(screens->m_BossHpBar->m_TimerShake, 1);
    boss->OnHit(DamageType::Bullet, player, 10000, {}, {}, 0);
    boss->Die(player);  // a second death report changes nothing
    // Victory is set within the killing hit, with no frame in between; the money and the panel
    // follow over time.
    EXPECT_EQ(manager->State(), MissionState::Victory);
    Seconds(1.5f);
    EXPECT_EQ(info->GetInfoValue(PlayerInfoType::Money), money + 1500);
    hub->Event->PlayerDeadEvent(DethType::None);  // a death reported while the rewards come is no defeat
    ASSERT_TRUE(FramesUntil(5, 1 / 60.0f, [&] { return CompletePanel(); })) << "the complete panel follows the rewards";
    EXPECT_FALSE(DefeatWindow());
    ASSERT_TRUE(FramesUntil(5, 1 / 60.0f, [&] { return manager->MissionInactive(); }));
    EXPECT_FALSE(ArenaLoaded());
    EXPECT_FALSE(BossBar());
    EXPECT_FALSE(CompletePanel());
    EXPECT_FALSE(DefeatWindow());
    // Counted again at the very end, so a payment triggered late by the second death report or by
    // the player's reported death would show up here.
    EXPECT_EQ(manager->rewardsPaid, 1);
    EXPECT_EQ(info->GetInfoValue(PlayerInfoType::Money), money + 1500);
    EXPECT_EQ(info->GetInfoValue(PlayerInfoType::Gems), gems + 10);
    EXPECT_EQ(mission->CompleteCount, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(content::kBossMissionId), 1);
}

TEST_F(BossMissionFightTest, DyingBeforeTheBossFallsIsADefeatInItsWindowAndTheBossLaterPaysNothing) {
    const int money = info->GetInfoValue(PlayerInfoType::Money);
    EnterTheFight();
    // A checked reference instead of a raw pointer, because the boss may go away with the arena
    // before it is used again below.
    engine::Ref<BossManager> boss(Boss());
    // Still in the wait before the fight: a death here is a defeat too.
    ASSERT_NE(manager->State(), MissionState::Playing);
    player->Die();
    ASSERT_TRUE(FramesUntil(15, 1 / 60.0f, [&] { return DefeatWindow(); })) << "the defeat window opens";
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_FALSE(CompletePanel());
    EXPECT_EQ(screens->m_DefeatMissionView->m_TitleLabel->GetText(), "The Brute");
    Frames(2);
    EXPECT_TRUE(manager->MissionInactive());
    EXPECT_FALSE(ArenaLoaded());
    // If the boss is still there, its death now comes after the defeat and must not pay. If it
    // went with the arena, the step is skipped.
    if (boss) boss->m_HitEntity->Die();
    screens->RejectRestartMission();
    EXPECT_FALSE(GameplayUtils::OnPause());
    // Longer than the 1.5 seconds plus at most five that the victory test allows for money and
    // panel, so a delayed reward would have come by now.
    Seconds(8);
    EXPECT_EQ(manager->rewardsPaid, 0);
    EXPECT_EQ(info->GetInfoValue(PlayerInfoType::Money), money);
    EXPECT_EQ(mission->CompleteCount, 0);
    EXPECT_FALSE(CompletePanel());
}

TEST_F(BossMissionFightTest, ARejectedBriefingReopensOnlyAfterThePlayerWalkedAway) {
    player->transform().SetPosition(mission->startPosition.position);
    ASSERT_TRUE(FramesUntil(1, 1 / 60.0f, [&] { return Briefing(); }));
    screens->Reject();
    EXPECT_FALSE(Briefing());
    // Three times the one second in which the briefing has to open elsewhere in this test, so a
    // mere delay can't pass for staying closed.
    Seconds(3);
    EXPECT_FALSE(Briefing()) << "standing in the point does not reopen it";
    // Eight units off along z, held for 1.5 seconds so the point can notice that the player left
    // before he returns.
    player->transform().SetPosition(mission->startPosition.position + engine::Vector3{0, 0, 8});
    Seconds(1.5f);
    player->transform().SetPosition(mission->startPosition.position);
    EXPECT_TRUE(FramesUntil(1, 1 / 60.0f, [&] { return Briefing(); }));
}

}  // namespace
