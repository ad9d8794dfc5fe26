/*
 * Checks the two panels that appear at most until they are answered: the rating offer, which
 * depends on the age of the first game, and the privacy question, which depends on the device
 * check. Each test prepares the stored state, creates a panel, runs a frame so that it can decide
 * whether to stay active, and answers it. A second panel then shows that the answer was
 * remembered.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/persist/DateTime.h"
#include "engine/core/GameObject.h"
#include "framework/BaseProfile.h"
#include "framework/PerformanceDetecting.h"
#include "framework/SoundManager.h"
#include "framework/TimeManager.h"
#include "services/OneTimePanels.h"
#include "tests/support/ProcessState.h"
#include "tests/support/WorldFixture.h"

namespace {

class OneTimePanelsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testing_support::ResetProcessState();
    }
    template <class Panel>
    Panel& Make() {
        engine::GameObject* o = engine::GameObject::Create("Panel");
        // The canvas group is added before the panel, which holds a reference to it that the tests
        // read for alpha and interactability.
        o->AddComponent<engine::CanvasGroup>();
        return *o->AddComponent<Panel>();
    }
    static void FirstGameHoursAgo(double hours) {
        engine::DateTime first = engine::DateTime::Now();
        // Moves the first game back by whole ticks; 24.5 hours is 88200 seconds times the ticks
        // per second. The fraction allows cases close to the limit.
        first.ticks -= static_cast<int64_t>(hours * 3600 * engine::DateTime::TicksPerSecond);
        TimeManager::SaveDateOfTheFirstGame(first);
    }
};

TEST_F(OneTimePanelsTest, TheRatingPanelIsOfferedFromTheTwentyFifthHourAndOnlyOnce) {
    struct Case {
        double hours;
        bool shown;
    } cases[] = {{2, false}, {24.5, false}, {25.2, true}, {60, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        // Clears the mark left by the previous case, or the 60 hour case would count as already
        // offered.
        testing_support::ResetProcessState();
        FirstGameHoursAgo(c.hours);
        RateGamePanel& panel = Make<RateGamePanel>();
        Frames(1);
        EXPECT_EQ(panel.gameObject().ActiveSelf(), c.shown);
        if (c.shown) {
            EXPECT_FLOAT_EQ(panel.canvasGroup->Alpha(), 1);
            panel.OpenLink();
            EXPECT_EQ(engine::Application::LastOpenedURL(), panel.link);
            EXPECT_NE(panel.link.find("id=city.open.game"), std::string::npos);
            EXPECT_FALSE(panel.gameObject().ActiveSelf());
            RateGamePanel& again = Make<RateGamePanel>();
            Frames(1);
            EXPECT_FALSE(again.gameObject().ActiveSelf()) << "offered at most once";
        }
    }
}

TEST_F(OneTimePanelsTest, ThePrivacyPanelAsksUntilConfirmedWithTheMusicMuted) {
    // Not before the device check has run.
    PrivacyViewController& early = Make<PrivacyViewController>();
    Frames(1);
    EXPECT_FALSE(early.gameObject().ActiveSelf());

    // The stored result of the device check is the one thing that changes between the hidden panel
    // above and the shown one below.
    PerformanceDetecting::StoreDetected();
    PrivacyViewController& panel = Make<PrivacyViewController>();
    Frames(1);
    ASSERT_TRUE(panel.gameObject().ActiveSelf());
    EXPECT_TRUE(panel.m_CanvasGroup->Interactable());
    EXPECT_TRUE(SoundManager::instance().MusicMuted());
    panel.Confirm();
    EXPECT_TRUE(BaseProfile::ResolveValue<bool>(PrivacyViewController::ConfirmedKey, false));
    Frames(2);
    EXPECT_FALSE(panel.gameObject().ActiveSelf()) << "without an accept sound it leaves at once";
    // Leaving must undo the mute made when the panel opened, and a panel that never opens must not
    // mute at all, as the last check confirms.
    EXPECT_FALSE(SoundManager::instance().MusicMuted());

    PrivacyViewController& second = Make<PrivacyViewController>();
    Frames(1);
    EXPECT_FALSE(second.gameObject().ActiveSelf()) << "a confirmed policy is not asked again";
    EXPECT_FALSE(SoundManager::instance().MusicMuted());
}

}  // namespace
