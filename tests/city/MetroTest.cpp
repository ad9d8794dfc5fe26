/*
 * Plays metro journeys through in a small world: reaching a station makes it the current one,
 * going down opens the station choice, a first pick marks a destination and a second pick of the
 * same station rides there. The fixture builds the manager, two stations, the menu and the player,
 * and the tests call directly what a trigger or a tap on the map would call. Progress is held in
 * the manager's InMetro, CurrentMetro and TerminusMetro, and shows in the scale and colour of the
 * stations' marks. A current station has to be set before GetInMetro does anything, and a ride is
 * given two frames to finish before its result is read.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "character/HitEntity.h"
#include "city/FactionsManager.h"
#include "city/Metro.h"
#include "city/MetroMarkForMiniMap.h"
#include "city/MetroPanel.h"
#include "content/ServicesJoin.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "tests/support/WorldFixture.h"
#include "ui/MenuPanelManager.h"
#include "ui/MiniMap.h"
#include "engine/ui/RectTransform.h"
#include "vehicles/PlayerInteractionsManager.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// A mark that only remembers what the panel set.
class Mark : public engine::Behaviour, public IMetroMark {
public:
    float scale = 1;
    engine::Color color{1, 1, 1, 1};
    float IconScale() const override { return scale; }
    void SetIconScale(float s) override { scale = s; }
    engine::Color IconColor() const override { return color; }
    void SetIconColor(const engine::Color& c) override { color = c; }
};

// Sets Dead directly, so a test gets a dead player without dealing damage first.
class Mortal : public HitEntity {
public:
    void Kill() { Dead = true; }
};

// A plain TEST, because the MetroTest fixture creates a manager in SetUp. InstanceExists is asked
// first: it has to answer without throwing, while Instance throws.
TEST(MetroManagerInstance, MissingManagerThrowsItsMessage) {
    testing_support::ResetProcessState();
    engine::Driver driver{engine::WorldSettings{}};
    EXPECT_FALSE(MetroManager::InstanceExists());
    try {
        MetroManager::Instance();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Metro Manager not find");
    }
}

// Two stations without cutscenes, the station choice on a panel of its own, a player at the first.
class MetroTest : public testing_support::WorldTest {
protected:
    // The stations stand at x = 0 and x = 100, each with its enter point 3 further along z, so a
    // player coming up at the second one ends at (100, 0, 3). The tests' expected positions rest
    // on these numbers.
    void SetUp() override {
        WorldTest::SetUp();
        content::JoinServices();
        GameObject* factionsHolder = GameObject::Create("Factions");
        factions = factionsHolder->AddComponent<FactionsManager>();
        auto* pim = GameObject::Create("PIM")->AddComponent<PlayerInteractionsManager>();
        GameObject* body = GameObject::Create("Player");
        body->AddComponent<engine::CapsuleCollider>();
        player = body->AddComponent<Mortal>();
        pim->Player.Reset(player);
        manager = GameObject::Create("Metro")->AddComponent<MetroManager>();
        for (int i = 0; i < 2; ++i) {
            GameObject* s = GameObject::Create("Station" + std::to_string(i));
            s->transform().SetPosition(Vector3(100.0f * static_cast<float>(i), 0, 0));
            stations[i] = s->AddComponent<Metro>();
            GameObject* enter = GameObject::Create("EnterPoint", &s->transform());
            enter->transform().SetLocalPosition(Vector3(0, 0, 3));
            stations[i]->EnterPoint.Reset(&enter->transform());
            // The mark is only hung below its station as a child; no field is pointed at it here.
            marks[i] = GameObject::Create("Mark", &s->transform())->AddComponent<Mark>();
        }
        GameObject* ui = GameObject::Create("UI");
        menu = ui->AddComponent<MenuPanelManager>();
        game = GameObject::Create("Game", &ui->transform())->AddComponent<engine::Animator>();
        GameObject* panelObject = GameObject::Create("MetroPanel", &ui->transform());
        // Switched off before the component goes on, so its references are filled in before the
        // panel is first enabled, and PanelShown starts out false.
        panelObject->SetActive(false);
        panel = panelObject->AddComponent<MetroPanel>();
        panel->MetroPaneleAnimator.Reset(panelObject->AddComponent<engine::Animator>());
        panel->MenuManager.Reset(menu);
        panel->MetroMapMarkScale = 1.5f;
        manager->MetroPanel.Reset(panel);
        // A panel is already open when a test starts, so the metro's choice has to take its place
        // as it would during play.
        menu->OpenPanel(game);
        Frames(2);
    }
    bool PanelShown() const { return panel->gameObject().ActiveInHierarchy(); }
    FactionsManager* factions = nullptr;
    Mortal* player = nullptr;
    MetroManager* manager = nullptr;
    Metro* stations[2] = {};
    Mark* marks[2] = {};
    MenuPanelManager* menu = nullptr;
    engine::Animator* game = nullptr;
    MetroPanel* panel = nullptr;
};

// The first call comes before any station was touched, so there is no current one and InMetro
// stays false. The mark's scale starts at 1, so the 1.5 read later can only have come from the
// panel.
TEST_F(MetroTest, GoingDownOpensTheChoiceAndTwoPicksRideThere) {
    manager->GetInMetro();
    EXPECT_FALSE(manager->InMetro) << "away from every station nothing happens";
    stations[0]->PlayerTouches();
    manager->GetInMetro();
    EXPECT_TRUE(manager->InMetro);
    EXPECT_TRUE(PanelShown());
    EXPECT_FLOAT_EQ(marks[0]->scale, 1.5f);
    EXPECT_FLOAT_EQ(marks[0]->color.r, MetroPanel::CurrentColor.r);
    panel->MarkClicked(*stations[1]);
    EXPECT_EQ(manager->TerminusMetro.Get(), stations[1]);
    EXPECT_EQ(marks[1]->color.g, 1);
    EXPECT_EQ(marks[1]->color.r, 0) << "the destination is green";
    panel->MarkClicked(*stations[1]);
    Frames(2);
    EXPECT_EQ(manager->CurrentMetro.Get(), stations[1]);
    EXPECT_EQ(manager->TerminusMetro.Get(), nullptr);
    EXPECT_FALSE(manager->InMetro);
    EXPECT_NEAR((player->transform().Position() - Vector3(100, 0, 3)).Magnitude(), 0, 0.01f);
}

// The pick made above ground must leave no trace. Had it been remembered, the first pick
// underground would count as the second and start the ride at once, instead of only setting
// TerminusMetro.
TEST_F(MetroTest, PickingTheCurrentStationTwiceComesUpThereAndPicksOutsideDoNothing) {
    stations[0]->PlayerTouches();
    panel->MarkClicked(*stations[0]);
    EXPECT_EQ(manager->TerminusMetro.Get(), nullptr) << "not in the metro";
    manager->GetInMetro();
    panel->MarkClicked(*stations[0]);
    EXPECT_EQ(manager->TerminusMetro.Get(), stations[0]);
    panel->MarkClicked(*stations[0]);
    Frames(2);
    EXPECT_FALSE(manager->InMetro);
    EXPECT_NEAR((player->transform().Position() - Vector3(0, 0, 3)).Magnitude(), 0, 0.01f);
}

// The trigger is called by hand, so no physics step is needed. With the station at y = 0, the
// player is refused at -1.5 and let in at -2.5. The stranger stands at -2.5 too, so depth cannot
// be what keeps him out. No PlayerTouches is needed here: the trigger sets CurrentMetro itself.
TEST_F(MetroTest, OnlyAPlayerWellBelowTheEntranceGoesDownThroughItsTrigger) {
    auto* capsule = player->GetComponent<engine::CapsuleCollider>();
    player->transform().SetPosition(Vector3(0, -1.5f, 0));
    stations[0]->OnTriggerEnter(*capsule);
    EXPECT_FALSE(manager->InMetro) << "not more than 2 below the station";
    player->transform().SetPosition(Vector3(0, -2.5f, 0));
    auto* stranger = GameObject::Create("Stranger")->AddComponent<engine::BoxCollider>();
    stranger->transform().SetPosition(Vector3(0, -2.5f, 0));
    stations[0]->OnTriggerEnter(*stranger);
    EXPECT_FALSE(manager->InMetro) << "someone else";
    stations[0]->OnTriggerEnter(*capsule);
    EXPECT_TRUE(manager->InMetro);
    EXPECT_EQ(manager->CurrentMetro.Get(), stations[0]);
}

// InMetro is already true while the cutscene runs. The 0.6 s wait outlasts its single 0.5 s frame.
// The player is killed only after those checks, so his death plays no part in them, and the panel
// is then opened directly.
TEST_F(MetroTest, ADeadPlayerGetsNoPanelAndAnAbortedCutsceneLeavesTheMetro) {
    auto* down = GameObject::Create("Down")->AddComponent<CutsceneManager>();
    down->Scenes.resize(1);
    down->Scenes[0].Time = 0.5f;  // a frame without parts: only its time ends it
    stations[0]->MainEnterCutsceneManager.Reset(down);
    stations[0]->PlayerTouches();
    manager->GetInMetro();
    EXPECT_TRUE(manager->InMetro);
    Seconds(0.6f);
    EXPECT_FALSE(manager->InMetro);
    EXPECT_FALSE(PanelShown());
    player->Kill();
    panel->Open();
    EXPECT_FALSE(PanelShown());
}

// Police relief on the way down eases one or two stars and never turns the police friendly.
struct Relief {
    float before, after;
};
class PoliceReliefTest : public MetroTest, public ::testing::WithParamInterface<Relief> {};

TEST_P(PoliceReliefTest, EasesAWantedLevelUpToNeutral) {
    // ChangePlayerRelations takes a difference, not a target, so the current value is subtracted
    // to land on `before` whatever the starting relation is: from 2, reaching -5 takes -7.
    factions->ChangePlayerRelations(Faction::Police, GetParam().before - factions->GetPlayerRelationsValue(Faction::Police));
    MetroManager::ChangePoliceRelationOnEnter();
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), GetParam().after);
}
INSTANTIATE_TEST_SUITE_P(Stars, PoliceReliefTest,
                         ::testing::Values(Relief{-3, 0},     // one star: +3 only, up to neutral
                                           Relief{-5, -1},    // two stars: +4
                                           Relief{-6, -6},    // three stars: the metro does not help
                                           Relief{-1, -1},    // no star
                                           Relief{3, 3}));    // a friendly value is left alone

}  // namespace

// The stations' marks on the map: the metro opens the map full screen, a tap on a station's icon
// picks it there only underground, and the map is small again once he has come up.
TEST_F(MetroTest, StationsArePickedOnTheFullMapOnlyUnderground) {
    GameObject* frame = engine::CreateUIObject("MiniMap");
    // Kept inactive until the map's frames and target are set, so it is first enabled with all of
    // them in place.
    frame->SetActive(false);
    auto* map = frame->AddComponent<MiniMap>();
    map->Frame = frame->GetComponent<engine::RectTransform>();
    map->FullFrame = engine::CreateUIObject("FullMap")->GetComponent<engine::RectTransform>();
    map->WorldSpace = engine::CreateUIObject("WorldSpace", &frame->transform())->GetComponent<engine::RectTransform>();
    map->Target = map->firstTarget = &player->transform();
    frame->SetActive(true);
    MetroMarkForMiniMap* icons[2] = {};
    for (int i = 0; i < 2; ++i) {
        icons[i] = stations[i]->gameObject().AddComponent<MetroMarkForMiniMap>();
        icons[i]->IconImage = "MapMetro";
        icons[i]->MainMetro.Reset(stations[i]);
        // Points the station at the real map icon, so the panel now scales and colours this one in
        // place of the fixture's Mark.
        stations[i]->MetroMark.Reset(icons[i]);
    }
    // The two scales differ so the test can tell an open choice (12) from a closed one (10).
    panel->MetroMapMarkDefaultScale = 10;
    panel->MetroMapMarkScale = 12;
    Frames(2);
    ASSERT_NE(icons[1]->Icon(), nullptr);
    EXPECT_EQ(icons[1]->Icon()->Name(), "MetroIcon_Station1");
    // The map takes a tap as an offset from the centre of its view. The centre is read anew at
    // each tap, so the same helper still hits the station after the map goes full screen. With the
    // view centred on x = 0, station 1 is tapped at an offset of 100.
    const auto tapOn = [&](int i) { map->MarkOnClick(stations[i]->transform().Position() - map->ViewCentre()); };

    stations[0]->PlayerTouches();
    tapOn(1);
    EXPECT_EQ(manager->TerminusMetro.Get(), nullptr) << "a tap above ground picks nothing";
    manager->GetInMetro();
    EXPECT_TRUE(map->IsFullScreen) << "the choice is made on the full map";
    EXPECT_FLOAT_EQ(icons[1]->IconScale(), 12);
    tapOn(1);
    EXPECT_EQ(manager->TerminusMetro.Get(), stations[1]);
    EXPECT_EQ(icons[1]->IconColor().r, 0) << "the destination is green";
    EXPECT_FLOAT_EQ(icons[0]->IconColor().r, MetroMarkForMiniMap::CurrentTint.r);
    tapOn(1);
    Frames(2);
    EXPECT_EQ(manager->CurrentMetro.Get(), stations[1]);
    // These stations have no leaving cutscene, so the test swaps the panel itself. Closing the
    // choice is what has to shrink the map and restore the icons' scale and colour.
    menu->OpenPanel(game);  // as the leaving cutscene's panel takes the choice's place
    EXPECT_FALSE(map->IsFullScreen);
    EXPECT_FLOAT_EQ(icons[1]->IconScale(), 10);
    EXPECT_EQ(icons[1]->IconColor().r, 1) << "white again";
}
