// The robot in the game scene, headless: swap into the robot body by its key, turn into a car with
// the action key, drive away down the street, turn back into the robot, and swap back.
#include <gtest/gtest.h>

#include "camera/CameraCollision.h"
#include "camera/CameraManager.h"
#include "camera/CameraMode.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/Transformer.h"
#include "content/RobotTemplate.h"
#include "content/Scenes.h"
#include "controls/ButtonHandler.h"
#include "controls/ControlsPanelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/PointerEventData.h"
#include "tests/support/WorldFixture.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {
using engine::GameObject;
using engine::Vector3;
using engine::VirtualInput;

// Plays the robot through virtual buttons, the vertical axis and HUD touches, then reads the
// outcome from the player manager, the interaction manager, the robot's own state and the active
// panel. A change of form takes several frames, so the tests poll for the new form together with
// the end of the transformation before they go on. The body key and action key are registered by
// the fixture and shared by its tests, and pressing the body key again returns to the original
// player. Every wait advances the world by this fixed step, which keeps timing independent of the
// machine.
constexpr float kStep = 0.02f;

class TransformerScenarioTest : public testing_support::WorldTest {
protected:
    // The managers are fetched after the scene is loaded and has run two frames, as they come from
    // that scene. Fetching them earlier could leave null pointers in the fixture.
    void SetUp() override {
        WorldTest::SetUp();
        content::RegisterScenes();
        world().Scenes().LoadScene(content::kGameScene);
        Frames(2, kStep);
        players = PlayerManager::Instance();
        pim = PlayerInteractionsManager::Instance();
        bodyKey = VirtualInput::RegisterButton(content::kRobotBodyButton);
        actionKey = VirtualInput::RegisterButton("Action");
    }
    // The axis and the buttons are reached through static calls rather than through the world, so
    // they are put back by hand. A test that stops at a failed assertion while driving would
    // otherwise leave the throttle down for the next one.
    void TearDown() override {
        VirtualInput::SetAxis("Vertical", 0);
        VirtualInput::UnregisterVirtualButton(content::kRobotBodyButton);
        VirtualInput::UnregisterVirtualButton("Action");
        WorldTest::TearDown();
    }
    // Press and release each get a frame of their own, so code polling the key once a frame sees
    // it go down and then up. Released in the same frame, the press could pass unnoticed.
    void Press(engine::VirtualButton& key) {
        key.Pressed();
        Frames(1, kStep);
        key.Released();
        Frames(1, kStep);
    }
    template <class F>
    bool Until(float seconds, F condition) {
        return FramesUntil(seconds, kStep, condition);
    }
    // Answers None both without a panel manager and without an active panel, so it can be polled
    // while panels are changing.
    static ControlsType Panel() {
        ControlsPanelManager* panels = ControlsPanelManager::Instance();
        return panels && panels->ActivePanel() ? panels->ActivePanel()->GetPanelType() : ControlsType::None;
    }

    // A finger on a HUD button for one frame.
    void Tap(GameObject& button) {
        auto* handler = button.GetComponent<ButtonHandler>();
        // A fatal assertion returns from this helper alone, not from the calling test; it also
        // needs a function returning void.
        ASSERT_NE(handler, nullptr) << button.Name();
        engine::PointerEventData finger;
        handler->OnPointerDown(finger);
        Frames(1, kStep);
        handler->OnPointerUp(finger);
        Frames(1, kStep);
    }
    // Returns null when the canvas or the path is missing, and does not look at whether the object
    // is active, so hidden buttons can be fetched too.
    static GameObject* Hud(const std::string& path) {
        GameObject* canvas = GameObject::Find("Canvas");
        engine::Transform* t = canvas ? canvas->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }

    PlayerManager* players = nullptr;
    PlayerInteractionsManager* pim = nullptr;
    std::shared_ptr<engine::VirtualButton> bodyKey, actionKey;
};

TEST_F(TransformerScenarioTest, SwapIntoTheRobotTransformDriveAwayAndTurnBack) {
    ASSERT_NE(players, nullptr);
    ASSERT_NE(pim, nullptr);
    Player* original = players->Player.Get();
    ASSERT_NE(original, nullptr);
    Frames(30, kStep);

    // The body key swaps the player object itself: the manager now hands out another Player, while
    // the original is kept but switched off. That is why the pointer is read again after the
    // press.
    Press(*bodyKey);
    Player* robotBody = players->Player.Get();
    ASSERT_NE(robotBody, original);
    ASSERT_TRUE(robotBody->IsTransformer);
    EXPECT_TRUE(pim->PlayerIsTransformer);
    EXPECT_FALSE(original->gameObject().ActiveSelf());
    ASSERT_NE(CameraCollision::Instance(), nullptr);
    EXPECT_EQ(CameraCollision::Instance()->Config()->currentMode, "Transformer");
    auto* robot = robotBody->GetComponent<Transformer>();
    ASSERT_NE(robot, nullptr);
    Frames(60, kStep);
    EXPECT_TRUE(robot->inited);

    Press(*actionKey);
    EXPECT_TRUE(robot->transformating) << "room to become a car at the start point";
    // Both conditions are needed, because the form alone does not say that the change has
    // finished. The car is read only after this wait.
    ASSERT_TRUE(Until(5, [&] { return robot->InCarForm() && !robot->transformating; }));
    ASSERT_NE(robot->car, nullptr);
    auto* car = robot->car->GetComponent<DrivableVehicle>();
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(pim->inVehicle);
    EXPECT_EQ(robotBody->transform().Parent(), &car->transform());
    // The panel is given its own wait, since it may change later than the robot's form.
    ASSERT_TRUE(Until(3, [&] { return Panel() == ControlsType::Car; }));
    EXPECT_TRUE(pim->IsDrivingAVehicle());

    // Drive away: the robot hangs under its car the whole way.
    const Vector3 start = car->transform().Position();
    VirtualInput::SetAxis("Vertical", 1);
    // The axis holds its value until it is set again, so the car keeps accelerating while this
    // polls. Covering 40 units within 20 s takes an average of 2 units a second.
    ASSERT_TRUE(Until(20, [&] { return Vector3::Distance(car->transform().Position(), start) >= 40; }))
        << "drove " << Vector3::Distance(car->transform().Position(), start);
    EXPECT_LT(Vector3::Distance(robotBody->transform().Position(), car->transform().Position()), 1);
    // Full reverse serves as the brake. The axis is zeroed as soon as the speed falls below 1,
    // before the car can gather speed backwards.
    VirtualInput::SetAxis("Vertical", -1);
    ASSERT_TRUE(Until(10, [&] { return car->MainRigidbody()->Velocity().Magnitude() < 1; }));
    VirtualInput::SetAxis("Vertical", 0);

    // The car form's damage is the robot's.
    const float health = robotBody->Health.Current;
    // The hit goes to the car's status, yet the loss is read from the robot: with 100 health
    // before, it must have 85 after.
    car->GetVehicleStatus()->OnHit(DamageType::Instant, nullptr, 15, car->transform().Position(), Vector3::Zero(), 0);
    EXPECT_FLOAT_EQ(robotBody->Health.Current, health - 15);

    const Vector3 parked = car->transform().Position();
    Press(*actionKey);
    EXPECT_TRUE(robot->transformating);
    EXPECT_FALSE(pim->inVehicle);
    // The robot has to be detached from the car as soon as the change back begins, not just when
    // it ends.
    EXPECT_EQ(robotBody->transform().Parent(), nullptr);
    ASSERT_TRUE(Until(5, [&] { return robot->currentForm == TransformerForm::Robot && !robot->transformating; }));
    EXPECT_LT(Vector3::Distance(robotBody->transform().Position(), parked), 1.5f);
    // Together with the check before it, this shows that the robot came out at the parked car and
    // was not put back where it first transformed.
    EXPECT_GT(Vector3::Distance(robotBody->transform().Position(), start), 30);
    EXPECT_EQ(Panel(), ControlsType::Character);
    EXPECT_TRUE(robotBody->IsActiveAndEnabled());

    // Back in the default body where the robot stood.
    const Vector3 stood = robotBody->transform().Position();
    // The original body is expected within half a unit of where the robot stood, so the swap moves
    // it there from the place where it was switched off.
    Press(*bodyKey);
    EXPECT_EQ(players->Player.Get(), original);
    EXPECT_TRUE(original->gameObject().ActiveSelf());
    EXPECT_FALSE(pim->PlayerIsTransformer);
    EXPECT_EQ(CameraCollision::Instance()->Config()->currentMode, "Default");
    EXPECT_LT(Vector3::Distance(original->transform().Position(), stood), 0.5f);
    // Errors logged along the way fail the test even if every state check passed, and each is
    // reported with its text.
    for (const auto& e : engine::Log::Entries())
        if (e.level >= engine::LogLevel::Error) ADD_FAILURE() << e.text;
}

TEST_F(TransformerScenarioTest, SwappingBackInCarFormLeavesTheCarFirst) {
    Frames(30, kStep);
    Press(*bodyKey);
    Player* robotBody = players->Player.Get();
    auto* robot = robotBody->GetComponent<Transformer>();
    ASSERT_NE(robot, nullptr);
    Frames(60, kStep);
    Press(*actionKey);
    ASSERT_TRUE(Until(5, [&] { return robot->InCarForm() && !robot->transformating; }));
    // Keeps its own reference to the car, because the robot's field may no longer point to it
    // after the swap.
    engine::Ref<engine::GameObject> car = robot->car;

    // The body key is pressed with no change back first, so the swap itself has to end the
    // driving, detach the player and give up the car.
    Press(*bodyKey);
    EXPECT_TRUE(players->IsOriginalPlayer());
    EXPECT_FALSE(pim->inVehicle);
    EXPECT_FALSE(car->ActiveSelf()) << "the car form went back to the pool";
    EXPECT_EQ(players->Player->transform().Parent(), nullptr);
}

TEST_F(TransformerScenarioTest, TheHudOffersEachBodyItsOwnButtonsAndTheTransformationButtonChangesTheRobot) {
    // All four are looked up once, before any swap, and the same objects are compared throughout;
    // whichever are hidden at this point can still be found by path.
    GameObject* footTransformation = Hud("Game/Controls/Character/OnGroundControls/Transformation");
    GameObject* getIn = Hud("Game/Controls/Character/OnGroundControls/GetInButton");
    GameObject* carTransformation = Hud("Game/Controls/Car/Transformation");
    GameObject* getOut = Hud("Game/Controls/Car/GetOutButton");
    ASSERT_TRUE(footTransformation && getIn && carTransformation && getOut) << "the HUD has the objects the body set-up shows";
    // Each pair is exclusive: the robot has both transformation buttons on and the get-in and
    // get-out buttons off, the default body the reverse. Only the objects' own flags are compared,
    // so the buttons of the panel not on screen can be checked as well.
    auto expectButtons = [&](bool robot) {
        SCOPED_TRACE(robot ? "robot" : "default body");
        EXPECT_EQ(footTransformation->ActiveSelf(), robot);
        EXPECT_EQ(carTransformation->ActiveSelf(), robot);
        EXPECT_EQ(getIn->ActiveSelf(), !robot);
        EXPECT_EQ(getOut->ActiveSelf(), !robot);
    };
    expectButtons(false);
    Frames(30, kStep);

    Press(*bodyKey);
    auto* robot = players->Player->GetComponent<Transformer>();
    ASSERT_NE(robot, nullptr);
    expectButtons(true);
    Frames(60, kStep);
    EXPECT_TRUE(footTransformation->ActiveInHierarchy());
    EXPECT_FALSE(pim->GetInButtonShown());

    Tap(*footTransformation);
    EXPECT_TRUE(robot->transformating) << "the on-foot button holds the action key";
    ASSERT_TRUE(Until(5, [&] { return robot->InCarForm() && !robot->transformating; }));
    ASSERT_TRUE(Until(3, [&] { return Panel() == ControlsType::Car; }));
    // Being active in the hierarchy also requires the car panel to be open, hence the wait for
    // that panel just above.
    EXPECT_TRUE(carTransformation->ActiveInHierarchy());
    EXPECT_FALSE(pim->GetOutButtonShown()) << "the car form is left only by changing back";

    Tap(*carTransformation);
    EXPECT_TRUE(robot->transformating) << "the car panel's button changes it back";
    ASSERT_TRUE(Until(5, [&] { return robot->currentForm == TransformerForm::Robot && !robot->transformating; }));

    // The swap back is made in robot form this time, so what is checked is the return of the
    // default buttons and not the leaving of a car.
    Press(*bodyKey);
    ASSERT_TRUE(players->IsOriginalPlayer());
    expectButtons(false);
    // The slot is back, its button only with a vehicle to take: none stands here.
    EXPECT_FALSE(pim->GetInButtonShown());
}

}  // namespace
