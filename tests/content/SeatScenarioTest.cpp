// Where the player's figure is and which controls show while he drives, in the game scene.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "character/Player.h"
#include "city/CutscenePanel.h"
#include "city/TrafficDriver.h"
#include "controls/ControlsPanelManager.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "framework/PoolManager.h"
#include "tests/content/GameSceneFixture.h"
#include "tests/content/StartVehiclesWait.h"
#include "ui/MenuPanelManager.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {
using engine::GameObject;
using engine::Vector3;

// Each test starts with the player on foot and one parked car picked from the pool. A fatal
// failure in SetUp keeps the test body from running, so the tests use pim, player and car without
// checking them again.
class SeatScenario : public testing_support::GameSceneScenario {
protected:
    void SetUp() override {
        GameSceneScenario::SetUp();
        pim = PlayerInteractionsManager::Instance();
        ASSERT_NE(pim, nullptr);
        player = dynamic_cast<Player*>(pim->Player.Get());
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->rootModel);
        // The search below sees only cars already in use in the pool, so the start vehicles have
        // to be placed before it runs.
        ASSERT_TRUE(FramesUntil(20, 0.05f, testing_support::StartVehiclesPlaced));
        DrivableCar* inUse[64] = {};
        const int n = PoolManager::Instance().GetItemInUse<DrivableCar>(std::span<DrivableCar*>(inUse));
        // Stops at the first car with no TrafficDriver among its children, inactive ones included;
        // a car that has one belongs to the traffic and could drive off during the test.
        for (int i = 0; i < n && !car; ++i)
            if (!inUse[i]->GetComponentInChildren<TrafficDriver>(true)) car = inUse[i];
        ASSERT_NE(car, nullptr) << "the city parks cars";
    }
    // Asks for the state in the hierarchy, so a panel under a switched-off parent counts as
    // hidden, and so does a missing panel.
    static bool PanelShown(ControlsType type) {
        engine::Transform* panel = ControlsPanelManager::Instance()->GetControlPanel(type);
        return panel && panel->gameObject().ActiveInHierarchy();
    }
    // The figure's hips (1 over its feet) against the seat's.
    float FigureFromSeat() const {
        const engine::Transform& f = player->rootModel->transform();
        // The offset is turned with the figure, so it follows a leaning body: a figure at the
        // origin with no rotation has its hips at (0, 1, 0). Needs driverHips to be set, so call
        // it only once he is seated.
        return (f.Position() + f.Rotation() * Vector3(0, 1, 0) - pim->driverHips->Position()).Magnitude();
    }

    PlayerInteractionsManager* pim = nullptr;
    Player* player = nullptr;
    DrivableCar* car = nullptr;
};

TEST_F(SeatScenario, TheFigureSitsInTheCarAndStandsBackOverTheFeetOnLeaving) {
    // The walk to the door timed out: seated at once, without the get-in animation. Seated by a
    // reward or a mission: the get-in animation plays where he stands and its seat blend ends it.
    for (bool walkTimedOut : {true, false}) {
        SCOPED_TRACE(walkTimedOut ? "the walk timed out" : "seated by the game");
        if (walkTimedOut) {
            pim->LastDrivableVehicle = car;
            // Puts the timer at its limit by hand, so the interaction call takes the timed-out
            // path without a walk being played. That call takes no car, which is why
            // LastDrivableVehicle is set first.
            player->MoveToCarTimer = Player::MoveToCarTimeout;
            pim->InteractionWithVehicle();
        } else {
            pim->InstantEnterVehicle(car, false);
        }
        Frames(3);
        ASSERT_TRUE(pim->inVehicle);
        ASSERT_TRUE(pim->driverHips) << "the car has a seat pose";
        // Only this path is checked so early; in the other one the get-in animation may still be
        // moving the figure after three frames.
        if (walkTimedOut) {
            EXPECT_LT(FigureFromSeat(), 0.05f) << "at once in the seat, not at the door";
        }
        // Two seconds at 60 frames each, 120 in all, give the get-in animation time to end before
        // the seat is measured for both paths.
        Seconds(2, 1.0f / 60.0f);
        EXPECT_LT(FigureFromSeat(), 0.05f) << "he sits in the car";
        EXPECT_TRUE(PanelShown(ControlsType::Car));
        EXPECT_FALSE(PanelShown(ControlsType::Character));

        pim->InstantExitVehicle(false);
        Frames(2);
        // The position is local to the parent, so any offset left over from the seat shows here
        // wherever the car stopped.
        EXPECT_EQ(player->rootModel->transform().LocalPosition(), Vector3::Zero()) << "the figure stands over the body's feet";
        // Both passes use the same player and car, so the first exit has to be over before the
        // second entry begins.
        Seconds(6, 1.0f / 60.0f);  // the Get-In button's delay after leaving
    }
}

TEST_F(SeatScenario, PanelsThatCloseWhileDrivingLeaveTheCarsControls) {
    pim->InstantEnterVehicle(car, false);
    Frames(2);
    ASSERT_TRUE(PanelShown(ControlsType::Car));
    CutscenePanel* cutscene = CutscenePanel::Instance();
    ASSERT_NE(cutscene, nullptr);
    cutscene->Open();
    // Proves the cutscene really took the panel away; without this the check after Close would
    // pass even if nothing had been restored.
    EXPECT_FALSE(PanelShown(ControlsType::Car));
    cutscene->Close();
    EXPECT_TRUE(PanelShown(ControlsType::Car)) << "a cutscene ends on the controls the player has";
    EXPECT_FALSE(PanelShown(ControlsType::Character));

    // The phone puts the on-foot controls back only on foot.
    MenuPanelManager* menu = ControlsPanelManager::Instance()->GetComponent<MenuPanelManager>();
    ASSERT_NE(menu, nullptr);
    GameObject* onFootUi = GameObject::Create("OnFootUi");
    menu->charUi.Reset(onFootUi);
    // The driving pass comes first because the player is still seated from above; the second pass
    // takes him out before it opens the phone.
    for (bool driving : {true, false}) {
        if (!driving) pim->InstantExitVehicle(false);
        // Switched off before each pass, so if it is on afterwards the phone's opening and closing
        // put it there. At the wheel it has to stay off, on foot it has to come back.
        onFootUi->SetActive(false);
        menu->OpenMobile();
        menu->CloseMobile();
        EXPECT_EQ(onFootUi->ActiveSelf(), !driving) << (driving ? "at the wheel" : "on foot");
    }
}

TEST_F(SeatScenario, ATriggerBesideTheDoorDoesNotBlockIt) {
    engine::Transform& t = car->transform();
    Vector3 offset;
    // The door has to be free before anything is placed, or a blocked answer below could come from
    // the surroundings.
    ASSERT_FALSE(car->IsDoorBlockedOffset(player->BlockedLayerMask, player->transform(), 1.8f, offset, true)) << "a free car";
    struct Case {
        bool trigger;
        bool blocked;
    };
    // Both cases put the same box at the same spot to the left of the car and differ only in the
    // trigger flag, so that flag alone decides the answer.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        GameObject* thing = GameObject::Create(c.trigger ? "Pickup" : "Wall");
        thing->transform().SetPosition(t.Position() + t.Up() * 1.0f - t.Right() * 1.5f);
        thing->AddComponent<engine::BoxCollider>(Vector3(0.5f, 2.5f, 0.5f))->SetIsTrigger(c.trigger);
        Frames(1);
        EXPECT_EQ(car->IsDoorBlockedOffset(player->BlockedLayerMask, player->transform(), 1.8f, offset, true), c.blocked)
            << thing->Name();
        engine::Destroy(thing);
        // Lets the removal take effect before the next case puts its box in the same place.
        Frames(1);
    }
}

}  // namespace
