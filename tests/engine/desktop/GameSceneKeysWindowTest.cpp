// The game scene through the real window, played with key taps as the keyboard sends them (down and
// up between two frames): the Get-In key beside a parked car, driving with W, the key again to
// leave; the robot body by its key and the action keys turning it into its car and back.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "content/VehicleTemplates.h"

#include "character/DontGoThroughThings.h"
#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/Transformer.h"
#include "city/TrafficDriver.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/desktop/DesktopApp.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "framework/PoolManager.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {

using namespace engine;

void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

class GameSceneKeysWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetPersistentDataPath(testing::TempDir() + "desktop-keys-data");
        content::RegisterScenes();
        content::ConfirmPrivacy();  // a player past the privacy question: its panel would take the clicks
        app_ = std::make_unique<DesktopApp>(driver_.GetWorld());
        DesktopOptions o;
        o.vsync = false, o.audio = false, o.fixedFrameTime = 1.0f / 60.0f;
        ASSERT_EQ(app_->Open(o), DesktopApp::OpenError::None);
        driver_.GetWorld().Scenes().LoadScene(content::kGameScene);
        ASSERT_TRUE(app_->RunFrames(30));
        players_ = PlayerManager::Instance();
        pim_ = PlayerInteractionsManager::Instance();
        ASSERT_NE(players_, nullptr);
        ASSERT_NE(pim_, nullptr);
    }
    // Down and up in the same batch of events: both arrive before the next frame.
    void Tap(SDL_Scancode code) {
        Key(code, true);
        Key(code, false);
        ASSERT_TRUE(app_->RunFrames(1));
    }
    template <class F>
    bool Until(int frames, F condition) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            if (!app_->RunFrames(1)) return false;
        }
        return condition();
    }
    // A click on a HUD control of the controls canvas: press and release in one batch of events.
    void Click(const std::string& path) {
        GameObject* canvas = GameObject::Find("Canvas");
        Transform* control = canvas ? canvas->transform().Find(path) : nullptr;
        ASSERT_NE(control, nullptr) << path;
        ASSERT_TRUE(control->gameObject().ActiveInHierarchy()) << path;
        auto* rect = control->gameObject().GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr);
        const auto corners = rect->GetWorldCorners();
        const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = static_cast<int>(centre.x), e.button.y = app_->Height() - static_cast<int>(centre.y);
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        SDL_PushEvent(&e);
        ASSERT_TRUE(app_->RunFrames(2));
    }
    // A parked car (not traffic, not a two-wheeler), once the start has placed one and let it go.
    DrivableCar* ParkedCar() {
        DrivableCar* inUse[64] = {};
        const int n = PoolManager::Instance().GetItemInUse<DrivableCar>(std::span<DrivableCar*>(inUse));
        const auto& cars = content::CarTemplateNames();
        for (int i = 0; i < n; ++i) {
            const GameObject* from = PoolManager::Instance().PrefabOf(&inUse[i]->gameObject());
            if (!inUse[i]->GetComponentInChildren<TrafficDriver>(true) && from && std::find(cars.begin(), cars.end(), from->Name()) != cars.end() &&
                !inUse[i]->MainRigidbody()->IsKinematic())
                return inUse[i];
        }
        return nullptr;
    }
    DrivableCar* ParkACarBesideThePlayer() {
        if (!Until(1200, [&] { return ParkedCar() != nullptr; })) return nullptr;  // they come one a second
        DrivableCar* car = ParkedCar();
        car->transform().SetPosition({-150, 0.1f, 100});
        car->transform().SetRotation(Quaternion::Euler(0, 90, 0));
        Teleport({-150, 0.3f, 98});
        return car;
    }
    Player* Body() { return players_->Player.Get(); }
    void Teleport(const Vector3& to) {
        Body()->transform().SetPosition(to);
        if (auto* guard = Body()->GetComponent<DontGoThroughThings>()) guard->SetPrevPostion();
    }

    Driver driver_;
    std::unique_ptr<DesktopApp> app_;
    PlayerManager* players_ = nullptr;
    PlayerInteractionsManager* pim_ = nullptr;
};

TEST_F(GameSceneKeysWindowTest, TapGBesideAParkedCarDriveAHundredMetresTapGToLeave) {
    DrivableCar* car = ParkACarBesideThePlayer();
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(Until(60, [&] { return pim_->GetInButtonShown(); })) << "the Get-In button offers the car";

    Tap(SDL_SCANCODE_G);
    ASSERT_TRUE(Until(30, [&] { return pim_->inVehicle || Body()->MoveToCar; })) << "the key starts the entry";
    ASSERT_TRUE(Until(900, [&] { return pim_->IsPossibleGetOut(); })) << "seated";
    EXPECT_EQ(pim_->LastDrivableVehicle.Get(), car);
    EXPECT_TRUE(pim_->IsDrivingAVehicle());

    const Vector3 start = car->transform().Position();
    Key(SDL_SCANCODE_W, true);
    const bool drove = Until(2400, [&] { return Vector3::Distance(car->transform().Position(), start) >= 100; });
    Key(SDL_SCANCODE_W, false);
    ASSERT_TRUE(drove) << "drove " << Vector3::Distance(car->transform().Position(), start);
    Key(SDL_SCANCODE_S, true);
    const bool stopped = Until(600, [&] { return car->MainRigidbody()->Velocity().Magnitude() < 1; });
    Key(SDL_SCANCODE_S, false);
    ASSERT_TRUE(stopped);

    Tap(SDL_SCANCODE_G);
    EXPECT_FALSE(pim_->inVehicle);
    ASSERT_TRUE(Until(300, [&] { return Body()->transform().Parent() == nullptr && !pim_->IsDrivingAVehicle(); })) << "on foot";
    EXPECT_GT(Vector3::Distance(Body()->transform().Position(), start), 95);
}

TEST_F(GameSceneKeysWindowTest, TapTForTheRobotThenFAndEToTurnItIntoItsCarAndBack) {
    Player* original = Body();
    Tap(SDL_SCANCODE_T);
    ASSERT_NE(Body(), original) << "the robot body";
    ASSERT_TRUE(Body()->IsTransformer);
    auto* robot = Body()->GetComponent<Transformer>();
    ASSERT_NE(robot, nullptr);
    ASSERT_TRUE(Until(120, [&] { return robot->inited; }));
    ASSERT_TRUE(app_->RunFrames(120));  // past the cool-down between two tries

    Tap(SDL_SCANCODE_F);
    EXPECT_TRUE(robot->transformating);
    ASSERT_TRUE(Until(600, [&] { return robot->InCarForm() && !robot->transformating; })) << "the car form";
    EXPECT_TRUE(pim_->IsDrivingAVehicle());

    Tap(SDL_SCANCODE_E);
    EXPECT_TRUE(robot->transformating);
    ASSERT_TRUE(Until(600, [&] { return robot->currentForm == TransformerForm::Robot && !robot->transformating; }))
        << "the robot again";
    EXPECT_FALSE(pim_->inVehicle);
}

// A click on the HUD's Get-In button beside a parked car starts the entry.
TEST_F(GameSceneKeysWindowTest, AClickOnTheHudGetInButtonEntersTheCar) {
    DrivableCar* car = ParkACarBesideThePlayer();
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(Until(60, [&] { return pim_->GetInButtonShown(); }));
    ASSERT_NO_FATAL_FAILURE(Click("Game/Controls/Character/OnGroundControls/GetInButton/Button"));
    ASSERT_TRUE(Until(30, [&] { return pim_->inVehicle || Body()->MoveToCar; })) << "the button starts the entry";
    ASSERT_TRUE(Until(900, [&] { return pim_->IsDrivingAVehicle(); }));
    EXPECT_EQ(pim_->LastDrivableVehicle.Get(), car);
}

// A click on the robot's HUD button: press and release reach the window in one batch of events.
TEST_F(GameSceneKeysWindowTest, AClickOnTheHudTransformationButtonTurnsTheRobotIntoItsCar) {
    Tap(SDL_SCANCODE_T);
    ASSERT_TRUE(Body()->IsTransformer);
    auto* robot = Body()->GetComponent<Transformer>();
    ASSERT_NE(robot, nullptr);
    ASSERT_TRUE(Until(120, [&] { return robot->inited; }));
    ASSERT_TRUE(app_->RunFrames(120));
    ASSERT_NO_FATAL_FAILURE(Click("Game/Controls/Character/OnGroundControls/Transformation"));
    ASSERT_TRUE(app_->RunFrames(2));
    EXPECT_TRUE(robot->transformating);
    ASSERT_TRUE(Until(600, [&] { return robot->InCarForm() && !robot->transformating; })) << "the car form";
}

}  // namespace
