/*
 * Opens the upgrade screen on hand-built templates and drives it through its buttons. A click on a
 * raise button spends an upgrade point, stores the stat's new count and so re-initialises the
 * stats manager, after which the row's bar, plus mark and button colour are read back. The fixture
 * keeps that manager alive as the instance, and it shares the upgrade table with the screen.
 * Points, stored counts and missing managers have to be arranged before the screen opens when a
 * test is about what it shows at first.
 */
#include <memory>
#include <string>
#include <vector>

#include "StatsFixture.h"
#include "character/StatGroupButton.h"
#include "character/StatItemView.h"
#include "character/UpgradeManager.h"
#include "content/ServicesJoin.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"
#include "framework/PlayerInfoManager.h"
#include "vehicles/PlayerInteractionsManager.h"

using engine::GameObject;
using engine::Log;
using engine::LogLevel;

namespace {

// The two colours differ clearly, so a comparison shows which state the screen gave a button.
const engine::Color kCan{0, 1, 0, 1};
const engine::Color kCannot{0.3f, 0.3f, 0.3f, 1};

class UpgradeScreenTest : public StatsTest {
protected:
    void SetUp() override {
        StatsTest::SetUp();
        content::JoinServices();
        GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        GameObject::Create("Interactions")->AddComponent<PlayerInteractionsManager>();
        // The first manager initialised in this world becomes the instance, so a raise made on the
        // screen refills this object's stamina.
        stats = NewManager();
        stats->Init();

        body = ListAssets::Create<UpgradeGroup>();
        body->m_Icon = "tab_body";
        body->Add(StatsList::Health);
        body->Add(StatsList::Stamina);
        body->Add(StatsList::SpecialStat3);  // no upgrade row
        driving = ListAssets::Create<UpgradeGroup>();
        driving->m_Icon = "tab_driving";
        driving->Add(StatsList::DrivingMaxSpeed);
        icons = ListAssets::Create<StatIconList>();
        // The names come in mixed case, lower case and Cyrillic, so the upper-case labels are
        // checked beyond ASCII.
        icons->Add(StatIcon{"icon_health", StatsList::Health, "Health", 0, 0});
        icons->Add(StatIcon{"icon_stamina", StatsList::Stamina, "Выносливость", 0, 0});
        icons->Add(StatIcon{"icon_speed", StatsList::DrivingMaxSpeed, "max speed", 0, 0});
    }

    // Builds a row view by hand and wires its parts, as the screen reads them through these
    // fields. The raise button has its own image as target graphic, which is where the tests read
    // the can or cannot colour.
    StatItemView* ItemTemplate() {
        GameObject* root = engine::Templates::Create("StatItemView");
        engine::RectTransform::Require(*root);
        auto* view = root->AddComponent<StatItemView>();
        view->m_Icon = engine::CreateUIObject("Icon", &root->transform())->AddComponent<engine::Image>();
        view->m_NameLabel = engine::CreateUIObject("Name", &root->transform())->AddComponent<engine::Text>();
        view->m_ProgressBar = engine::CreateUIObject("Progress", &root->transform())->AddComponent<engine::Slider>();
        GameObject* plus = engine::CreateUIObject("Plus", &root->transform());
        view->m_PlusBackground = plus->AddComponent<engine::Image>();
        GameObject* raise = engine::CreateUIObject("Raise", &root->transform());
        auto* button = raise->AddComponent<engine::Button>();
        button->SetTargetGraphic(raise->AddComponent<engine::Image>());
        view->m_RaiseButton = button;
        return view;
    }
    StatGroupButton* GroupTemplate() {
        GameObject* root = engine::Templates::Create("StatGroupButton");
        engine::RectTransform::Require(*root);
        auto* tab = root->AddComponent<StatGroupButton>();
        tab->m_Icon = engine::CreateUIObject("Icon", &root->transform())->AddComponent<engine::Image>();
        tab->m_Button = root->AddComponent<engine::Button>();
        return tab;
    }

    // Activation is held while the manager's fields are filled, so that it starts with its groups,
    // icons, templates and holders in place. After the release the rows and tabs exist, and a test
    // can read them without running a frame.
    UpgradeManager& OpenScreen() {
        engine::World::Current().HoldActivation();
        GameObject* screen = engine::CreateUIObject("UpgradeScreen");
        auto* manager = screen->AddComponent<UpgradeManager>();
        manager->m_ColorCanRaise = kCan;
        manager->m_ColorCanNotRaise = kCannot;
        manager->m_StatGroups = {body, driving};
        manager->m_StatDefenition = icons;
        manager->m_StatList = upgrades;
        manager->m_StatGroupButtonObject = GroupTemplate();
        manager->m_StatItemViewObject = ItemTemplate();
        manager->m_TabButtonHolder = &engine::CreateUIObject("Tabs", &screen->transform())->transform();
        manager->m_ContentHolder = &engine::CreateUIObject("Content", &screen->transform())->transform();
        engine::World::Current().ReleaseActivation();
        return *manager;
    }

    // Looks among the rows of the group now shown, so a stat from another tab throws. Fetch the
    // view again after a tab switch, because the switch replaces the records.
    static StatItemView& View(UpgradeManager& screen, StatsList stat) {
        for (auto& record : screen.m_Records)
            if (record.stat == stat) return *record.view;
        throw std::runtime_error("no view for the stat");
    }
    static bool PlusShown(StatItemView& view) { return view.m_PlusBackground->gameObject().ActiveSelf(); }
    // The bar holds a whole number of points, so the cast to int loses nothing and compares
    // cleanly.
    static int Progress(StatItemView& view) { return static_cast<int>(view.m_ProgressBar->Value()); }

    std::unique_ptr<StatsManager> stats;
    std::shared_ptr<UpgradeGroup> body, driving;
    std::shared_ptr<StatIconList> icons;
};

}  // namespace

TEST_F(UpgradeScreenTest, ShowsTheFirstGroupsRowsWithIconsAndUpperCaseNames) {
    UpgradeManager& screen = OpenScreen();
    ASSERT_EQ(2u, screen.m_Records.size());  // the stat without a row is left out
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "the upgrade list has no row for SpecialStat3"));
    EXPECT_EQ(StatsList::Health, screen.m_Records[0].stat);
    StatItemView& health = View(screen, StatsList::Health);
    EXPECT_EQ("HEALTH", health.m_NameLabel->GetText());
    EXPECT_EQ("icon_health", health.m_Icon->GetSprite().name);
    EXPECT_EQ("ВЫНОСЛИВОСТЬ", View(screen, StatsList::Stamina).m_NameLabel->GetText());
    // A view without a parent compares as null here and fails the check instead of crashing the
    // test.
    EXPECT_EQ(&screen.m_ContentHolder->gameObject(), health.transform().Parent() ? &health.transform().Parent()->gameObject() : nullptr);
    // The bar's maximum is the row's most points: six values give 5.
    EXPECT_FLOAT_EQ(5, health.m_ProgressBar->MaxValue());
    EXPECT_EQ(0, Progress(health));
}

TEST_F(UpgradeScreenTest, AStatTakesAtMostFivePoints) {
    PlayerInfoManager::SetUpgradePoints(10);
    UpgradeManager& screen = OpenScreen();
    StatItemView& stamina = View(screen, StatsList::Stamina);
    // Seven clicks with ten points to spend: five are taken and the last two find the button
    // disabled, which leaves 10 - 5 = 5 points.
    for (int i = 0; i < 7; ++i) stamina.m_RaiseButton->Click();
    EXPECT_EQ(5, StatsManager::GetStat(StatsList::Stamina));
    EXPECT_EQ(5, PlayerInfoManager::UpgradePoints());
    EXPECT_EQ(5, Progress(stamina));
    EXPECT_FALSE(PlusShown(stamina));
    EXPECT_FALSE(stamina.m_RaiseButton->Interactable());
    EXPECT_TRUE(stamina.m_RaiseButton->TargetGraphic()->GetColor().Equals(kCannot));
    // The other rows can still take points.
    StatItemView& health = View(screen, StatsList::Health);
    EXPECT_TRUE(PlusShown(health));
    EXPECT_TRUE(health.m_RaiseButton->TargetGraphic()->GetColor().Equals(kCan));
}

TEST_F(UpgradeScreenTest, TheFifthPointIsTheLastAndRefillsTheRaisedStamina) {
    // Stored before the screen opens, so the row starts at 4 of 5 and has room for one more point.
    StatsManager::SaveStat(StatsList::Stamina, 4);
    PlayerInfoManager::SetUpgradePoints(1);
    UpgradeManager& screen = OpenScreen();
    StatItemView& stamina = View(screen, StatsList::Stamina);
    EXPECT_TRUE(screen.CanRaiseStat(*upgrades->GetStatMas(StatsList::Stamina)));
    EXPECT_TRUE(PlusShown(stamina));
    // Lowered first so that the refill shows: the raise takes the current value from 20 to the new
    // maximum of 400.
    stats->stamina.Set(20);

    stamina.m_RaiseButton->Click();

    EXPECT_EQ(5, StatsManager::GetStat(StatsList::Stamina));
    EXPECT_EQ(0, PlayerInfoManager::UpgradePoints());
    EXPECT_FLOAT_EQ(400, stats->stamina.Max);
    EXPECT_FLOAT_EQ(400, stats->stamina.Current);
    EXPECT_FLOAT_EQ(400.0f / 60, stats->stamina.RegenPerSecond);
    EXPECT_EQ(5, Progress(stamina));
    EXPECT_FALSE(PlusShown(stamina));
    EXPECT_FALSE(stamina.m_RaiseButton->Interactable());
    EXPECT_TRUE(stamina.m_RaiseButton->TargetGraphic()->GetColor().Equals(kCannot));
    // With no points left nothing can be raised.
    EXPECT_FALSE(PlusShown(View(screen, StatsList::Health)));
    // Invoking the event skips the button's own check, so the raise handler itself has to refuse
    // when the row is full or no points are left.
    stamina.m_RaiseButton->OnClick().Invoke();  // even past the disabled button
    EXPECT_EQ(5, StatsManager::GetStat(StatsList::Stamina));
}

TEST_F(UpgradeScreenTest, StoredPointsOutsideTheRowAreHeldToItOnTheScreen) {
    PlayerInfoManager::SetUpgradePoints(3);
    // The manager was initialised in SetUp, before these texts were written, so the screen has to
    // pick them up when it opens.
    engine::PlayerPrefs::SetString("v1_3_Health", R"({"$content":9,"$type":"System.Int32"})");
    engine::PlayerPrefs::SetString("v1_3_Stamina", R"({"$content":-3,"$type":"System.Int32"})");
    UpgradeManager& screen = OpenScreen();
    StatItemView& health = View(screen, StatsList::Health);
    EXPECT_EQ(5, Progress(health));
    EXPECT_FALSE(PlusShown(health));
    // The stored 9 counts as 5, a full row, so the handler must turn this down before it takes a
    // point.
    health.m_RaiseButton->OnClick().Invoke();
    EXPECT_EQ(3, PlayerInfoManager::UpgradePoints());  // no point spent on a full row

    StatItemView& stamina = View(screen, StatsList::Stamina);
    EXPECT_EQ(0, Progress(stamina));
    // The raise starts from the held count: 0 + 1 = 1. Working from the stored -3 would have saved
    // -2.
    stamina.m_RaiseButton->Click();
    EXPECT_EQ(1, StatsManager::GetStat(StatsList::Stamina));  // from 0, not from -3
    EXPECT_EQ(2, PlayerInfoManager::UpgradePoints());
}

TEST_F(UpgradeScreenTest, TabsSwitchTheShownGroup) {
    UpgradeManager& screen = OpenScreen();
    // There is one tab for each group, in the order of m_StatGroups, and the position in this list
    // is the group number.
    ASSERT_EQ(2u, screen.TabButtons().size());
    EXPECT_EQ("tab_body", screen.TabButtons()[0]->m_Icon->GetSprite().name);
    EXPECT_EQ("tab_driving", screen.TabButtons()[1]->m_Icon->GetSprite().name);
    EXPECT_EQ(&screen.m_TabButtonHolder.Get()->gameObject(), &screen.TabButtons()[1]->transform().Parent()->gameObject());

    // The records change at once with the click, but the old row objects are destroyed later, so
    // the child count is checked only after a frame.
    screen.TabButtons()[1]->m_Button->Click();
    EXPECT_EQ(1, screen.m_CurrentGroup);
    ASSERT_EQ(1u, screen.m_Records.size());
    EXPECT_EQ("MAX SPEED", screen.m_Records[0].view->m_NameLabel->GetText());
    Frames(1);  // the previous group's rows go at the end of the frame
    EXPECT_EQ(1, screen.m_ContentHolder->ChildCount());

    // With two groups the valid numbers are 0 and 1. Another number is logged and the shown group
    // stays.
    screen.SetGroup(7);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "there is no stat group 7"));
    EXPECT_EQ(1, screen.m_CurrentGroup);
}

TEST_F(UpgradeScreenTest, FollowsTheUpgradePointsWhileEnabled) {
    UpgradeManager& screen = OpenScreen();
    StatItemView& health = View(screen, StatsList::Health);
    EXPECT_FALSE(PlusShown(health));
    // The screen is not reopened or told directly; it hears of the new points through its
    // subscription to the player info.
    PlayerInfoManager::SetUpgradePoints(2);  // a level-up elsewhere
    EXPECT_TRUE(PlusShown(health));

    // Disabling has to end the subscription. The plus mark then keeps its last state although the
    // points are gone, and the subscriber count of 0 shows that nothing was left behind.
    screen.SetEnabled(false);
    PlayerInfoManager::SetUpgradePoints(0);
    EXPECT_TRUE(PlusShown(health));  // no longer listening
    EXPECT_EQ(0u, PlayerInfoManager::Instance()->SubscriberCount(PlayerInfoType::UpgradePoints));
}

TEST_F(UpgradeScreenTest, WithoutTheVehicleInteractionManagerTheScreenStaysEmpty) {
    // Destroyed immediately, so that the manager is already gone when the screen starts; a delayed
    // destroy would last until the end of the frame.
    engine::DestroyImmediate(&PlayerInteractionsManager::Instance()->gameObject());
    UpgradeManager& screen = OpenScreen();
    EXPECT_TRUE(screen.m_Records.empty());
    EXPECT_TRUE(screen.TabButtons().empty());
}
