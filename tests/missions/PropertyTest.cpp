/*
 * Plays the property screen from the tap on the map mark to the purchase and the collected income,
 * with the time coming from a local server. Open() builds the scene objects and sets off the time
 * request, Answered() waits for its outcome, Tap() opens the panel, and Buy() and SetMoney() then
 * move the balance. The server's clock stands still unless a test changes serverMs; between
 * answers the screen counts on with the game time that Seconds() runs. Stored starts and purchases
 * outlive the scene objects, so a test plays a later visit by destroying these and calling Open()
 * again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "engine/net/LocalTimeServer.h"
#include "engine/persist/DateTime.h"
#include "engine/persist/WallClock.h"
#include "framework/BaseProfile.h"
#include "framework/GameItems.h"
#include "missions/CheckInternet.h"
#include "missions/DataMaster.h"
#include "missions/DateMaster.h"
#include "missions/InteractivePanelContainer.h"
#include "missions/MarkForProperty.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::DateTime;
using engine::GameObject;

constexpr int64_t kSecond = DateTime::TicksPerSecond;
constexpr int32_t kKiosk = 86;

// Unix milliseconds of a UTC wall reading.
int64_t UnixMs(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    // A tick is 100 ns, so 10,000 of them make a millisecond. The result of FromParts is used
    // unchecked, so the parts have to form a real date.
    return (DateTime::FromParts(year, month, day, hour, minute, second, 0, engine::DateTimeKind::Utc)->ticks - DateTime::UnixEpochTicks) / 10'000;
}

// The property screen over a local time server whose clock the test sets: a kiosk paying 50
// coins a period, 300 coins to buy, the panel with its texts and buttons, a map mark.
class Property : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // With a zero offset, local time equals UTC whatever zone the test machine is in.
        engine::WallClock::SetFixedOffsetMinutes(0);
        Counters();
        GameObject::Create("Pool")->AddComponent<PoolManager>();
        // The server expects the same token that DataMaster sends; with another one it refuses to
        // answer, as the last test shows.
        server = std::make_unique<engine::net::LocalTimeServer>(DataMaster::kBuiltInToken);
        ASSERT_TRUE(server->Running());
        // The clock is read through this at each call, so changing serverMs later shows up in the
        // next answer.
        server->SetNowMs([this] { return serverMs; });
        DataMaster::SetUrl(server->Url());
        auto item = std::make_shared<GameItemProperty>();
        item->ID = kKiosk;
        item->Type = ItemsTypes::Property;
        item->ShopVariables.Name = "Corner kiosk";
        item->ShopVariables.price = 300;
        item->ShopVariables.MaxAmount = 1;
        // The period is copied here, so a test that wants another one has to set kiosk->Period as
        // well as, or instead of, the member.
        item->Period = period;
        item->Income = 50;
        // The plain pointer is taken before the move empties item; ItemsManager keeps the object
        // from then on.
        kiosk = item.get();
        ItemsManager::Instance().Add(std::move(item));
        GameObject::Create("Profile")->AddComponent<PlayerStoreProfile>();
        GameObject::Create("Shop")->AddComponent<ShopManager>();
        PlayerInfoManager::SetMoney(1000);
    }
    void TearDown() override {
        // Clock offset, clock source and reachability are global, and some tests end with them
        // changed (the offline test leaves the network unreachable), so they are put back for the
        // next test.
        engine::WallClock::SetFixedOffsetMinutes(std::nullopt);
        engine::WallClock::SetNowSource({});
        engine::Application::SetInternetReachability(engine::Application::Reachability::ViaLocalArea);
        UiTest::TearDown();
        server.reset();
    }

    // The scene's property objects; the container asks the server for the time as it wakes.
    void Open() {
        // DataMaster and DateMaster share one object, so destroying the object of date removes
        // both.
        GameObject* clock = GameObject::Create("PropertyTime");
        clock->AddComponent<DataMaster>();
        date = clock->AddComponent<DateMaster>();
        GameObject* root = GameObject::Create("PropertyPanel");
        check = root->AddComponent<CheckInternet>();
        GameObject* panel = GameObject::Create("Property", &root->transform());
        auto text = [panel](const char* name) {
            return GameObject::Create(name, &panel->transform())->AddComponent<engine::Text>();
        };
        auto button = [panel](const char* name) {
            return GameObject::Create(name, &panel->transform())->AddComponent<engine::Button>();
        };
        // The container, the connection check, the panel and the offline notice all hang on root,
        // so destroying the container's object clears the whole screen.
        panelContainer = root->AddComponent<InteractivePanelContainer>();
        InteractivePanelContainer& c = *panelContainer;
        c.Panel = panel;
        c.Income = text("Income"), c.Price = text("Price"), c.Period = text("Period");
        c.Description = text("Description"), c.NameProperty = text("NameProperty"), c.Remaining = text("Remaining");
        c.PricePanel = GameObject::Create("PricePanel", &panel->transform());
        c.WaitingPanel = GameObject::Create("WaitingPanel", &panel->transform());
        c.WaitingText = text("WaitingText");
        c.DontHaveMoneyPanel = GameObject::Create("DontHaveMoneyPanel", &panel->transform());
        c.CheckedButton = button("Collect");
        c.TeleportButton = button("Teleport");
        offline = GameObject::Create("NoInternet", &root->transform());
        // Hidden at first, so finding it active later means that the tap showed it.
        offline->SetActive(false);
        check->Propertys = panel, check->Another = offline, check->InternetConnectionPanel = offline;
        GameObject* markObject = GameObject::Create("PropertyKiosk");
        mark = markObject->AddComponent<MarkForProperty>();
        mark->PropertyItem = kKiosk;
        mark->PropertyPanel = root;
        mark->InteracitvePanel = root;
        Frames(1);
    }
    // Frames until the server's answer arrived (or it failed).
    bool Answered() {
        // Blocks until the request is over, then runs one frame so that the components can act on
        // the result. True needs both a finished request and a time; a refused or unreadable
        // answer ends in false.
        date->WaitForAnswer();
        Frames(1);
        return !date->Asking() && date->DateTimeNow.has_value();
    }
    void Tap() { mark->MarckOnClick(); }
    // An empty reference counts as not shown.
    bool Shown(const engine::Ref<engine::GameObject>& o) const { return o && o->ActiveSelf(); }
    bool Shown(const engine::Ref<engine::Button>& b) const { return b && b->gameObject().ActiveSelf(); }
    std::string Left() const { return panelContainer->Remaining->GetText(); }

    std::string period = "00:00:10";
    int64_t serverMs = UnixMs(2026, 5, 1, 12);
    std::unique_ptr<engine::net::LocalTimeServer> server;
    GameItemProperty* kiosk = nullptr;
    engine::Ref<DateMaster> date;
    engine::Ref<CheckInternet> check;
    engine::Ref<InteractivePanelContainer> panelContainer;
    engine::Ref<MarkForProperty> mark;
    engine::Ref<GameObject> offline;
};

TEST_F(Property, IncomeOverThreePeriodsIsPaidOncePerPeriod) {
    Open();
    ASSERT_TRUE(Answered());
    EXPECT_EQ(date->DateTimeNow->Hour(), 12);
    Tap();
    EXPECT_TRUE(Shown(panelContainer->PricePanel));
    EXPECT_EQ(panelContainer->NameProperty->GetText(), "Corner kiosk");
    panelContainer->Buy();
    EXPECT_EQ(PlayerInfoManager::Money(), 700);
    EXPECT_TRUE(ShopManager::BoughtAlredy(kiosk));
    ASSERT_TRUE(DataMaster::StoredStart("Corner kiosk")) << "stored at once, from the server time";
    EXPECT_FALSE(Shown(panelContainer->PricePanel));
    EXPECT_TRUE(Shown(panelContainer->TeleportButton));
    int expected = 700;
    for (int periodIndex = 1; periodIndex <= 3; ++periodIndex) {
        SCOPED_TRACE(periodIndex);
        // Five of the ten seconds have passed.
        Seconds(5, 0.25f);
        EXPECT_FALSE(Shown(panelContainer->CheckedButton)) << "half a period: nothing to collect";
        panelContainer->SetMoney();
        EXPECT_EQ(PlayerInfoManager::Money(), expected) << "an unfinished period pays nothing";
        // Together 10.5 s, just past the period, so the countdown stands at zero and does not go
        // negative.
        Seconds(5.5f, 0.25f);
        EXPECT_EQ(Left(), "0:0:0");
        EXPECT_TRUE(Shown(panelContainer->CheckedButton));
        panelContainer->SetMoney();
        // The balance goes 750, 800, 850 over the three rounds.
        expected += 50;
        EXPECT_EQ(PlayerInfoManager::Money(), expected);
        EXPECT_FALSE(Shown(panelContainer->CheckedButton));
        // Tries each way to collect again: a second tap, then a reset and reopened panel. The
        // start moved to the first collection, so a new period has to run before more is due.
        panelContainer->SetMoney();  // a second tap
        panelContainer->SetDefaultValue();
        Tap();  // a reopened panel
        panelContainer->SetMoney();
        EXPECT_EQ(PlayerInfoManager::Money(), expected) << "one payment per period";
        EXPECT_FALSE(Shown(panelContainer->CheckedButton));
    }
}

TEST_F(Property, RemainingTimeCountsTheServerTimeNotTheDeviceClock) {
    struct Case {
        const char* period;
        double afterSeconds;
        const char* left;
    } cases[] = {
        {"01:00:00", 1, "0:59:59"},
        {"1.00:00:00", 1, "23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        kiosk->Period = c.period;
        // Both the stored start and the purchase have to go, or the second case would find the
        // kiosk already owned with the first case's start.
        BaseProfile::ClearValue("Corner kiosk");
        ShopManager::DeleteFromBI(kKiosk, false);
        Open();
        ASSERT_TRUE(Answered());
        Tap();
        panelContainer->Buy();
        // The device clock jumps a day ahead: the balance does not move.
        engine::WallClock::SetNowSource([] { return engine::WallClock::UtcNowTicks() + DateTime::TicksPerDay; });
        // One second passes in four steps of 0.25 s, which takes one hour to 0:59:59 and one day
        // to 23:59:59.
        Seconds(static_cast<float>(c.afterSeconds), 0.25f);
        EXPECT_EQ(Left(), c.left);
        engine::WallClock::SetNowSource({});
        // 25 hours are one day and one hour; just the hour part appears, and the numbers carry no
        // leading zeros.
        EXPECT_EQ(InteractivePanelContainer::RemainingText(25 * 3600 * kSecond), "1:0:0") << "whole days are not shown";
        engine::Destroy(&date->gameObject());
        engine::Destroy(&panelContainer->gameObject());
        engine::Destroy(&mark->gameObject());
        // Lets the destroyed objects go before the next case builds its own.
        Frames(1);
    }
}

TEST_F(Property, AFreshAnswerAfterTheScenePaysAPeriodTheServerShowsOver) {
    period = "01:00:00";
    kiosk->Period = period;
    Open();
    ASSERT_TRUE(Answered());
    Tap();
    panelContainer->Buy();
    engine::Destroy(&date->gameObject());
    engine::Destroy(&panelContainer->gameObject());
    engine::Destroy(&mark->gameObject());
    Frames(1);
    // Three one-hour periods go by while no property object exists, yet a single income of 50 is
    // due: 700 becomes 750.
    serverMs += 3 * 3600 * 1000;  // three hours later by the server
    Open();
    ASSERT_TRUE(Answered());
    Tap();
    EXPECT_TRUE(Shown(panelContainer->CheckedButton));
    panelContainer->SetMoney();
    EXPECT_EQ(PlayerInfoManager::Money(), 750) << "one income, however long it waited";
    Frames(1);
    // Less than a second has passed since the collection, and the part second is cut off. A start
    // moved on by one period instead would still leave income due.
    EXPECT_EQ(Left(), "0:59:59") << "the next period starts at the collection";
}

TEST_F(Property, WithoutTheServerNothingIsBoughtOrPaidAndTheGameSaysSoOnce) {
    struct Case {
        const char* name;
        bool stopped;
        std::optional<std::string> body;
    } cases[] = {
        {"server down", true, std::nullopt},
        {"not a time", false, std::string("<html>busy</html>")},
        {"wrong shape", false, std::string(R"({"code": 200, "message": "soon"})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->SetBrokenBody(c.body);
        if (c.stopped) server->Stop();
        Open();
        EXPECT_FALSE(Answered());
        EXPECT_TRUE(date->ServerUnreachable);
        Tap();
        EXPECT_TRUE(DateMaster::NoServerTold()) << "said as he opens a property";
        EXPECT_TRUE(Shown(panelContainer->WaitingPanel));
        EXPECT_EQ(panelContainer->WaitingText->GetText(), InteractivePanelContainer::kNoServerText);
        panelContainer->Buy();
        // Without a time there is no start to store, so Buy() has to leave balance, ownership and
        // stored start all untouched.
        EXPECT_EQ(PlayerInfoManager::Money(), 1000) << "nothing is charged without a server time";
        EXPECT_FALSE(ShopManager::BoughtAlredy(kiosk));
        EXPECT_FALSE(DataMaster::StoredStart("Corner kiosk"));
        engine::Destroy(&date->gameObject());
        engine::Destroy(&panelContainer->gameObject());
        engine::Destroy(&mark->gameObject());
        Frames(1);
    }
}

TEST_F(Property, ABoughtPropertyPaysNothingWhileTheServerIsDown) {
    Open();
    ASSERT_TRUE(Answered());
    Tap();
    panelContainer->Buy();
    // Eleven seconds outlast the ten-second period, so the income is due and just the missing
    // answer holds it back after the reopening.
    Seconds(11, 0.25f);
    engine::Destroy(&date->gameObject());
    engine::Destroy(&panelContainer->gameObject());
    engine::Destroy(&mark->gameObject());
    Frames(1);
    server->Stop();
    Open();
    EXPECT_FALSE(Answered());
    Tap();
    EXPECT_FALSE(Shown(panelContainer->CheckedButton));
    panelContainer->SetMoney();
    EXPECT_EQ(PlayerInfoManager::Money(), 700) << "no payment the server time cannot prove";
}

TEST_F(Property, AnOwnedPropertyWithoutAStoredStartGetsOneFromTheServerTime) {
    // Give() hands over the kiosk without going through Buy(), so no start is stored with it.
    ShopManager::Instance()->Give(kiosk, true);  // bought while its start was lost
    ASSERT_TRUE(ShopManager::BoughtAlredy(kiosk));
    Open();
    ASSERT_TRUE(Answered());
    Tap();
    ASSERT_TRUE(DataMaster::StoredStart("Corner kiosk"));
    // The full period is left, since the new start is the present server time.
    EXPECT_EQ(Left(), "0:0:10");
}

TEST_F(Property, OfflineTheMarkShowsTheConnectionPanelAndBuyingClosesThePanel) {
    Open();
    ASSERT_TRUE(Answered());
    engine::Application::SetInternetReachability(engine::Application::Reachability::NotReachable);
    Tap();
    EXPECT_TRUE(offline->ActiveSelf());
    EXPECT_FALSE(panelContainer->IsOpen());
    engine::Application::SetInternetReachability(engine::Application::Reachability::ViaLocalArea);
    Tap();
    ASSERT_TRUE(panelContainer->IsOpen());
    // The connection drops while the panel is already open, so Buy() has to check it again and not
    // rely on the check made at the tap.
    engine::Application::SetInternetReachability(engine::Application::Reachability::NotReachable);
    panelContainer->Buy();
    EXPECT_FALSE(panelContainer->IsOpen());
    EXPECT_EQ(PlayerInfoManager::Money(), 1000);
}

TEST_F(Property, TheStoredStartsGoWithTheProfileReset) {
    Open();
    ASSERT_TRUE(Answered());
    Tap();
    panelContainer->Buy();
    ASSERT_TRUE(DataMaster::StoredStart("Corner kiosk"));
    DataMaster::DeleteAllPropertys();
    EXPECT_FALSE(DataMaster::StoredStart("Corner kiosk"));
    // The list of saved properties has to go along with the single entries.
    EXPECT_FALSE(BaseProfile::ResolveArray<std::string>(DataMaster::SavedPropertyArray));
}

TEST_F(Property, TheTokenIsSentButNeverLogged) {
    // Takes the place of the fixture's server for this test and accepts a different token from the
    // one DataMaster sends.
    engine::net::LocalTimeServer strict("another-token");
    DataMaster::SetUrl(strict.Url());
    Open();
    EXPECT_FALSE(Answered()) << "the server refuses a wrong token";
    EXPECT_EQ(strict.Answered(), 0);
    // Searches each log entry, since a failed request is a likely place for its details to be
    // written out.
    for (auto& e : engine::Log::Entries()) EXPECT_EQ(e.text.find(DataMaster::kBuiltInToken), std::string::npos) << e.text;
}

}  // namespace
