/*
 * Tests two small pieces of interface, the count badge and the strip that pays for following a
 * page. The badge view asks its counter at intervals whether to show and with what text, then
 * fades and slides towards that answer. The strip pays into the player's money on the first page
 * opened and remembers that it has paid. Both fixtures build the objects by hand, so references
 * have to be in place before the components start to use them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/PlayerInfoManager.h"
#include "missions/BadgeCounters.h"
#include "missions/FollowUs.h"
#include "tests/support/WorldFixture.h"
#include "ui/SimpleCountView.h"

namespace {
using engine::GameObject;

// Whether to show and what to show are set separately, so a test can hide the badge without
// touching its number.
struct FakeCount : CountScriptable {
    bool show = false;
    int value = 0;
    bool NeedShow() override { return show; }
    std::string GetValue() override { return std::to_string(value); }
};

class BadgeTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        counter = std::make_shared<FakeCount>();
        counter->updateDelay = 0.5f;
        GameObject* slot = GameObject::Create("Badge");
        // The slot stays inactive while it is wired, so the view first wakes with its counter,
        // label, group and holder already set.
        slot->SetActive(false);
        group = slot->AddComponent<engine::CanvasGroup>();
        holder = GameObject::Create("Holder", &slot->transform());
        label = holder->AddComponent<engine::Text>();
        view = slot->AddComponent<SimpleCountView>();
        view->m_Counter = counter;
        view->m_CountLabel.Reset(label);
        view->m_CanvasGroup.Reset(group);
        view->m_ViewHolder.Reset(&holder->transform());
        view->m_AnimationSpeed = 2;
        slot->SetActive(true);
    }
    std::shared_ptr<FakeCount> counter;
    engine::CanvasGroup* group = nullptr;
    GameObject* holder = nullptr;
    engine::Text* label = nullptr;
    SimpleCountView* view = nullptr;
};

TEST_F(BadgeTest, ShowsItsCountAfterTheDelaySlidingInAndGoesWhenThereIsNone) {
    counter->show = true, counter->value = 3;
    Frames(1);
    EXPECT_FLOAT_EQ(group->Alpha(), 0) << "hidden until the first reading";
    // The holder waits 50 units to the side and slides to 0 as the badge fades in.
    EXPECT_FLOAT_EQ(holder->transform().LocalPosition().x, 50);
    // The reading is due after 0.5 s, so at about 0.6 s the fade has run for only some 0.1 s and
    // alpha lies between 0 and 1. The next 0.6 s is long enough to finish it.
    Seconds(0.6f);
    EXPECT_EQ(label->GetText(), "3");
    EXPECT_GT(group->Alpha(), 0);
    EXPECT_LT(group->Alpha(), 1) << "fading in at its speed";
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_FLOAT_EQ(holder->transform().LocalPosition().x, 0);

    // Unscaled: a paused game still updates its badges.
    engine::Time::SetTimeScale(0);
    counter->show = false;
    // Long enough for both the wait of up to 0.5 s for the next reading and the whole fade out.
    Seconds(1.2f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    engine::Time::SetTimeScale(1);
}

// Without their managers the counters report nothing to show instead of failing, and the text is
// still a readable "0".
TEST_F(BadgeTest, TheCountersShowNothingWithoutWhatTheyCount) {
    QuestCount quests;
    AchievmentCount achievements;
    UpgradeCount upgrades;
    EXPECT_FALSE(quests.NeedShow());
    EXPECT_EQ(quests.GetValue(), "0");
    EXPECT_FALSE(achievements.NeedShow());
    EXPECT_FALSE(upgrades.NeedShow());
    EXPECT_EQ(upgrades.GetValue(), "0");

    // The counter object made earlier finds this manager afterwards, so it looks the manager up
    // when asked and does not keep the first result.
    auto* counters = GameObject::Create("PlayerInfoManager")->AddComponent<PlayerInfoManager>();
    EXPECT_FALSE(upgrades.NeedShow()) << "no points";
    counters->SetInfoValue(PlayerInfoType::UpgradePoints, 2);
    EXPECT_TRUE(upgrades.NeedShow());
    EXPECT_EQ(upgrades.GetValue(), "2");
}

class FollowUsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        counters = GameObject::Create("PlayerInfoManager")->AddComponent<PlayerInfoManager>();
        GameObject* strip = GameObject::Create("FollowUs");
        follow = strip->AddComponent<FollowUs>();
        text = GameObject::Create("Text")->AddComponent<engine::Text>();
        follow->bonusText.Reset(text);
        follow->vkPage = "https://vk.example/game", follow->fbPage = "https://fb.example/game", follow->youTubePage = "https://yt.example/game";
        // The text is attached only after the component exists, so a frame has to pass before the
        // strip has written its offer.
        Frames(1);
    }
    int32_t Money() const { return counters->GetInfoValue(PlayerInfoType::Money); }
    PlayerInfoManager* counters = nullptr;
    FollowUs* follow = nullptr;
    engine::Text* text = nullptr;
};

TEST_F(FollowUsTest, TheFirstPageOpenedPaysOnceAndTheOthersOnlyOpen) {
    EXPECT_EQ(text->GetText(), "Follow us to get bonuses 15000 money");
    // The starting balance is kept because the tests compare the change in money, not a fixed
    // total.
    const int32_t money = Money();
    follow->openFBPage();
    EXPECT_EQ(engine::Application::LastOpenedURL(), "https://fb.example/game");
    EXPECT_EQ(Money(), money + 15000);
    EXPECT_TRUE(FollowUs::BonusUsed());
    EXPECT_EQ(text->GetText(), "Follow us");
    follow->openVkPage();
    follow->openYouTubePage();
    // Opening the page that earned the bonus again still opens it, but adds no money.
    follow->openFBPage();
    EXPECT_EQ(engine::Application::LastOpenedURL(), "https://fb.example/game");
    EXPECT_EQ(Money(), money + 15000) << "paid once";
}

TEST_F(FollowUsTest, APageWithoutAnAddressOpensNothingAndPaysNothing) {
    follow->vkPage.clear();
    // A marker address: if it is still the last one opened afterwards, the strip did not open
    // anything.
    engine::Application::OpenURL("before");
    const int32_t money = Money();
    follow->openVkPage();
    EXPECT_EQ(engine::Application::LastOpenedURL(), "before");
    EXPECT_EQ(Money(), money);
    // The failed attempt does not use up the bonus.
    EXPECT_FALSE(FollowUs::BonusUsed());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "no page address for VK"));
}

}  // namespace
