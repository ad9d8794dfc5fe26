/*
 * Opens and closes the mission briefing on hand-built objects and shakes a boss bar, checking what
 * the player would see. SetUp gives the controller a mission with three rewards; the briefing
 * tests open it with MissionSelectedHandler, close it with Reject, and read the reward lines or
 * the pause state. The pause is static GameplayUtils state, so it is reset before and after each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "missions/MissionViewController.h"
#include "tests/support/WorldFixture.h"
#include "ui/GameplayUtils.h"

namespace {

// The screens alone, with a briefing holder and a reward line template.
class MissionScreensTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameplayUtils::Reset();
        auto* root = engine::GameObject::Create("Screens");
        screens = root->AddComponent<MissionViewController>();
        screens->m_Manager = std::make_shared<MissionManagerVariables>();
        auto* briefing = engine::GameObject::Create("Briefing", &root->transform());
        auto* start = briefing->AddComponent<StartMissionView>();
        start->m_RewardHolder = &engine::GameObject::Create("Rewards", &briefing->transform())->transform();
        screens->m_StartMissionView = start;
        briefing->SetActive(false);
        // The template stands outside the reward holder, so Entries() does not count it.
        auto* line = engine::GameObject::Create("RewardLine");
        line->SetActive(false);
        screens->m_RewardViewObject = line->AddComponent<RewardView>();
        auto mission = std::make_shared<SimpleMission>();
        mission->title = "Boss";
        for (int i = 0; i < 3; ++i) mission->m_RewardList.push_back(std::make_shared<SimpleReward>());
        screens->m_Manager->m_CurrentMission = mission;
    }
    void TearDown() override {
        GameplayUtils::Reset();
        WorldTest::TearDown();
    }
    int Entries() const { return screens->m_StartMissionView->GetRewardHolder()->ChildCount(); }
    MissionViewController* screens = nullptr;
};

TEST_F(MissionScreensTest, ReopeningTheBriefingShowsEachRewardOnce) {
    screens->MissionSelectedHandler();
    EXPECT_EQ(Entries(), 3);
    screens->Reject();
    screens->MissionSelectedHandler();
    // Lines left over from the first opening would make this six.
    EXPECT_EQ(Entries(), 3);
}

TEST_F(MissionScreensTest, TheBriefingHoldsThePauseItTookAndOnlyThat) {
    screens->MissionSelectedHandler();
    EXPECT_TRUE(GameplayUtils::OnPause());
    GameplayUtils::ResumeGame();  // something else lets the game go on
    Frames(1);
    EXPECT_TRUE(GameplayUtils::OnPause()) << "taken back on the next frame";
    screens->Reject();
    EXPECT_FALSE(GameplayUtils::OnPause());

    GameplayUtils::PauseGame();  // paused already when the briefing opens
    screens->MissionSelectedHandler();
    screens->Reject();
    // The pause was there before the briefing, so closing has to leave it on.
    EXPECT_TRUE(GameplayUtils::OnPause());
}

TEST_F(MissionScreensTest, EachHitRestartsTheOneSecondShake) {
    auto* barObject = engine::GameObject::Create("Bar");
    auto* bar = barObject->AddComponent<BossView>();
    auto* holder = engine::GameObject::Create("Holder", &barObject->transform());
    bar->m_Holder = &holder->transform();
    // The offset climbs to 10 at 0.5 s and is back at 0 after 1 s, so half a second after a hit
    // the holder is near its peak, well over 5.
    bar->m_OffsetX = engine::AnimationCurve({engine::Keyframe(0, 0), engine::Keyframe(0.5f, 10), engine::Keyframe(1, 0)});
    EXPECT_EQ(bar->m_TimerShake, 1);
    bar->SetSlider(0.9f);
    Seconds(0.5f);
    EXPECT_GT(holder->transform().LocalPosition().x, 5);
    bar->SetSlider(0.8f);
    // Now 1.4 s after the first hit but 0.9 s after the second, so a timer below 1 proves the
    // restart; 0.2 s more ends the shake.
    Seconds(0.9f);
    EXPECT_LT(bar->m_TimerShake, 1) << "restarted by the second hit";
    Seconds(0.2f);
    EXPECT_EQ(holder->transform().LocalPosition(), engine::Vector3::Zero());
}

}  // namespace
