/*
 * Builds the game's control HUD, switches it through Controls and checks which panels, buttons,
 * sticks and axes are on afterwards. ControlsPanelManager tracks the active panel, while
 * MenuPanelManager has to point at the animator of that same panel. The main fixture wires the
 * objects together while activation is held, then releases them and runs a frame, so its tests
 * start on the character panel. A second fixture has only the canvas and covers lookups that find
 * no panel.
 */
#include "controls/ControlsPanelManager.h"

#include <stdexcept>

#include "controls/BikeControlPanel.h"
#include "controls/CarControlPanel.h"
#include "controls/CharacterControlPanel.h"
#include "controls/Controls.h"
#include "controls/MechControlPanel.h"
#include "controls/SubPanelsController.h"
#include "controls/TankControlPanel.h"
#include "engine/core/Log.h"
#include "engine/input/VirtualInput.h"
#include "tests/controls/HudFixture.h"
#include "ui/MenuPanelManager.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {
using controls_test::Vector2;

// The game scene's HUD: "UI/Canvas/Game/Controls" with one panel per way of moving; the character
// panel holds the on-foot (0) and flying (1) sub-panels.
class ControlsPanelManagerTest : public controls_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // Objects stay asleep until ReleaseActivation, so references such as FirstOpen and
        // ControlPanels are filled in before the components that read them wake up.
        world().HoldActivation();
        engine::GameObject* ui = engine::GameObject::Create("UI");
        // HudTest makes the canvas a root object; it is moved under "UI" to complete the path
        // named above.
        canvasObject->transform().SetParent(&ui->transform(), false);
        engine::GameObject* game = engine::CreateUIObject("Game", &canvasObject->transform());
        controlsObject = engine::CreateUIObject("Controls", &game->transform());
        menu = controlsObject->AddComponent<MenuPanelManager>();

        character = Panel<SubPanelsController>("CharacterPanel", ControlsType::Character, true);
        onFoot = SubPanelObject<CharacterControlPanel>("OnFoot", ControlsType::OnFoot, true);
        flying = SubPanelObject<CharacterFlyControlPanel>("Flying", ControlsType::OnFly, false);
        // The position in this list is the index that SetControlsSubPanel takes, so reordering it
        // changes what 0 and 1 mean in the tests.
        character->ControlPanels = {engine::Ref<engine::GameObject>(&onFoot->gameObject()),
                                    engine::Ref<engine::GameObject>(&flying->gameObject())};

        car = Panel<CarControlPanel>("CarPanel", ControlsType::Car, false);
        carStick = Stick(car->transform(), "CarStick");
        // Starts disabled, so finding it enabled later shows that the car panel switched it on.
        // The panel is handed no reference to this stick and only holds it as a child.
        carStick->SetEnabled(false);

        bike = Panel<BikeControlPanel>("BikePanel", ControlsType::Bike, false);
        bike->GetInAnimationLength = 1.0f;
        bike->GetOutButton = Child(bike->transform(), "BikeGetOut", false);
        bikeStick = Stick(bike->transform(), "BikeStick");
        bike->Joysticks = {engine::Ref<Joystick>(bikeStick)};
        bike->ButtonManager = engine::Ref<ControlButtonManager>(
            Child(bike->transform(), "Pedals", true)->AddComponent<ControlButtonManager>());

        tank = Panel<TankControlPanel>("TankPanel", ControlsType::Tank, false);
        tank->GetInAnimationLength = 0.5f;
        tank->GetOutButton = Child(tank->transform(), "TankGetOut", false);

        mech = Panel<MechControlPanel>("MechPanel", ControlsType::Mech, false);
        mech->GetInAnimationLength = 0.5f;
        mech->GetOutButton = Child(mech->transform(), "MechGetOut", false);
        mech->RotateLeft = Child(mech->transform(), "RotateLeft", false);
        mech->RotateRight = Child(mech->transform(), "RotateRight", false);

        // Uses the base ControlPanel, so the plain class is covered as a vehicle panel too.
        copter = Panel<ControlPanel>("CopterPanel", ControlsType::Copter, false);

        engine::GameObject* player = engine::GameObject::Create("Interactions");
        interactions = player->AddComponent<PlayerInteractionsManager>();
        // These three sit under the car panel, which also serves motorbikes. Their ActiveSelf
        // tells how they were switched, while Shown also needs the car panel itself to be active.
        interactions->carButtons = Child(car->transform(), "CarButtons", true);
        interactions->carMobile = Child(car->transform(), "CarTouch", true);
        interactions->bikeButtons = Child(car->transform(), "BikeButtons", true);

        // The menu manager refers to a panel by its Animator, which is why Panel adds one to each
        // object it makes.
        menu->FirstOpen = engine::Ref<engine::Animator>(character->GetComponent<engine::Animator>());
        manager = controlsObject->AddComponent<ControlsPanelManager>();
        world().ReleaseActivation();
        Frames(1);
    }

    // The caller picks the panel class, and the type written here is the key GetControlPanel finds
    // it by. SetActive comes after the fields are set, so an inactive panel is still fully
    // configured.
    template <class P>
    P* Panel(const std::string& name, ControlsType type, bool active) {
        engine::GameObject* go = engine::CreateUIObject(name, &controlsObject->transform());
        go->AddComponent<engine::Animator>();
        P* panel = go->AddComponent<P>();
        panel->ControlsType = type;
        go->SetActive(active);
        return panel;
    }
    // Hangs the sub-panel under the character panel, so `character` must be set before this is
    // called. It adds no Animator, as sub-panels are switched by index and not by the menu
    // manager.
    template <class P>
    P* SubPanelObject(const std::string& name, ControlsType type, bool active) {
        engine::GameObject* go = engine::CreateUIObject(name, &character->transform());
        P* panel = go->AddComponent<P>();
        panel->ControlsType = type;
        panel->MoveJoystick = engine::Ref<Joystick>(Stick(go->transform(), name + "Stick"));
        go->SetActive(active);
        return panel;
    }
    engine::Ref<engine::GameObject> Child(engine::Transform& parent, const std::string& name, bool active) {
        engine::GameObject* go = engine::CreateUIObject(name, &parent);
        go->SetActive(active);
        return engine::Ref<engine::GameObject>(go);
    }
    // The area carries the Joystick and is the only raycast target of the three, so base and thumb
    // don't take the touch from it. Both parts are nested at offset zero, which keeps them centred
    // in the area.
    Joystick* Stick(engine::Transform& parent, const std::string& name) {
        auto* area = Element(name, {0, 0}, {300, 300}, &parent);
        auto* base = Element(name + "Base", {0, 0}, {200, 200}, &area->transform(), false);
        auto* thumb = Element(name + "Thumb", {0, 0}, {80, 80}, &base->transform(), false);
        auto* stick = area->gameObject().AddComponent<Joystick>();
        stick->Base = base;
        stick->Thumb = thumb;
        return stick;
    }
    ControlPanel* Active() const { return manager->ActivePanel(); }
    // This overload asks whether the object is active along with its parents, and an empty
    // reference counts as not shown. The panel overload below reads the panel's own switch only.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
    static bool Shown(const ControlPanel* panel) { return panel->gameObject().ActiveSelf(); }

    engine::GameObject* controlsObject = nullptr;
    MenuPanelManager* menu = nullptr;
    ControlsPanelManager* manager = nullptr;
    SubPanelsController* character = nullptr;
    CharacterControlPanel* onFoot = nullptr;
    CharacterFlyControlPanel* flying = nullptr;
    CarControlPanel* car = nullptr;
    Joystick* carStick = nullptr;
    BikeControlPanel* bike = nullptr;
    Joystick* bikeStick = nullptr;
    TankControlPanel* tank = nullptr;
    MechControlPanel* mech = nullptr;
    ControlPanel* copter = nullptr;
    PlayerInteractionsManager* interactions = nullptr;
};

TEST_F(ControlsPanelManagerTest, StartsOnTheFirstOpenPanelAndIsFoundByItsPath) {
    EXPECT_EQ(Active(), character);
    EXPECT_EQ(ControlsPanelManager::Instance(), manager);
    EXPECT_EQ(manager->panels.size(), 8u);  // six panels and the two sub-panel classes' own types
    EXPECT_EQ(manager->GetControlPanel(ControlsType::Tank), &tank->transform());
    // No Plane panel was built, and a type without a panel gives null and not an exception.
    EXPECT_EQ(manager->GetControlPanel(ControlsType::Plane), nullptr);
    EXPECT_TRUE(onFoot->MoveJoystick->IsActiveAndEnabled());
    EXPECT_FALSE(flying->MoveJoystick->IsActiveAndEnabled());
}

TEST_F(ControlsPanelManagerTest, EachVehicleKindShowsItsPanel) {
    const std::pair<VehicleType, ControlPanel*> table[] = {
        {VehicleType::Car, car},       {VehicleType::Motorbike, car}, {VehicleType::Bicycle, bike},
        {VehicleType::Tank, tank},     {VehicleType::Copter, copter}, {VehicleType::Mech, mech},
    };
    for (const auto& [vehicle, expected] : table) {
        // Going back to the character panel first makes each row open its panel anew. Car and
        // Motorbike share one panel, so without this the Motorbike row would pass even if the call
        // did nothing.
        Controls::SetControlsByType(ControlsType::Character);
        Controls::SetControlsByVehicle(vehicle);
        EXPECT_EQ(Active(), expected) << static_cast<int>(vehicle);
        EXPECT_TRUE(Shown(expected));
        EXPECT_FALSE(Shown(character));
        EXPECT_EQ(menu->GetCurrentPanel(), expected->GetComponent<engine::Animator>());
    }
}

TEST_F(ControlsPanelManagerTest, KindsWithoutAPanelChangeNothing) {
    Controls::SetControlsByVehicle(VehicleType::Car);
    // Selecting a car turns these off and selecting a motorbike turns the car's off, so having
    // both on is a state neither leaves behind. A kind that touched the buttons would therefore be
    // noticed.
    interactions->bikeButtons->SetActive(true);
    for (VehicleType kind : {VehicleType::Boat, VehicleType::Any, VehicleType::Plane, VehicleType::None}) {
        Controls::SetControlsByVehicle(kind);
        EXPECT_EQ(Active(), car);
        EXPECT_TRUE(Shown(interactions->carButtons));
        EXPECT_TRUE(interactions->bikeButtons->ActiveSelf());
    }
}

TEST_F(ControlsPanelManagerTest, CarsAndMotorbikesShareThePanelWithTheirOwnButtons) {
    Controls::SetControlsByVehicle(VehicleType::Motorbike);
    EXPECT_EQ(Active(), car);
    EXPECT_FALSE(interactions->carButtons->ActiveSelf());
    EXPECT_FALSE(interactions->carMobile->ActiveSelf());
    EXPECT_TRUE(interactions->bikeButtons->ActiveSelf());
    EXPECT_TRUE(carStick->IsActiveAndEnabled());  // the car panel's sticks come on with it
    Controls::SetControlsByVehicle(VehicleType::Car);
    EXPECT_TRUE(interactions->carButtons->ActiveSelf());
    EXPECT_TRUE(interactions->carMobile->ActiveSelf());
    EXPECT_FALSE(interactions->bikeButtons->ActiveSelf());
    Controls::SetControlsByType(ControlsType::Character);
    // Enabled reads the component's own switch. IsActiveAndEnabled would be false anyway under a
    // hidden panel and would not show that closing disabled the stick.
    EXPECT_FALSE(carStick->Enabled());
}

TEST_F(ControlsPanelManagerTest, OnlyTheShownPanelsWidgetsHoldTheAxes) {
    // The axis comes from the on-foot stick here and has to be present again after the bike's
    // widgets have come and gone.
    EXPECT_TRUE(engine::VirtualInput::AxisExists("Horizontal"));
    Controls::SetControlsByVehicle(VehicleType::Bicycle);
    EXPECT_FALSE(onFoot->MoveJoystick->IsActiveAndEnabled());
    EXPECT_TRUE(bikeStick->IsActiveAndEnabled());
    EXPECT_TRUE(bike->ButtonManager->IsActiveAndEnabled());
    Controls::SetControlsByType(ControlsType::Character);
    EXPECT_FALSE(bikeStick->Enabled());
    EXPECT_FALSE(bike->ButtonManager->Enabled());
    EXPECT_TRUE(onFoot->MoveJoystick->IsActiveAndEnabled());
    EXPECT_TRUE(engine::VirtualInput::AxisExists("Horizontal"));
}

TEST_F(ControlsPanelManagerTest, SubPanelsSwitchOnceAndSurviveVehiclePanels) {
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    EXPECT_FALSE(onFoot->gameObject().ActiveSelf());
    EXPECT_TRUE(flying->gameObject().ActiveSelf());
    EXPECT_FALSE(onFoot->MoveJoystick->Enabled());  // closed with its sub-panel
    EXPECT_TRUE(flying->MoveJoystick->IsActiveAndEnabled());
    // Switched off by hand as a marker: opening the sub-panel would enable the stick again, so
    // finding it still off proves that the repeated call did nothing.
    flying->MoveJoystick->SetEnabled(false);
    Controls::SetControlsSubPanel(ControlsType::Character, 1);  // already shown: not reopened
    EXPECT_FALSE(flying->MoveJoystick->Enabled());
    flying->MoveJoystick->SetEnabled(true);

    // A trip through a vehicle panel must keep the chosen sub-panel, so the return shows flying
    // (1) and not the on-foot default (0).
    Controls::SetControlsByVehicle(VehicleType::Tank);
    Controls::SetControlsByType(ControlsType::Character);
    EXPECT_EQ(Active(), character);
    EXPECT_EQ(character->currentPanelIndex, 1);
    EXPECT_TRUE(flying->MoveJoystick->IsActiveAndEnabled());

    Controls::SetControlsByVehicle(VehicleType::Tank);
    // Only 0 and 1 exist. The call still brings the character panel back from the tank, but the
    // index stays at 1.
    Controls::SetControlsSubPanel(ControlsType::Character, 5);  // no such sub-panel
    EXPECT_EQ(Active(), character);
    EXPECT_EQ(character->currentPanelIndex, 1);
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    EXPECT_TRUE(onFoot->gameObject().ActiveSelf());
    EXPECT_FALSE(flying->gameObject().ActiveSelf());
}

TEST_F(ControlsPanelManagerTest, TheGetOutButtonShowsAfterTheGetInAnimation) {
    Controls::SetControlsByVehicle(VehicleType::Bicycle);
    // The bike's get-in length is 1.0 s, so the button is still hidden at 0.9 s and visible at 1.1
    // s.
    Seconds(0.9f);
    EXPECT_FALSE(bike->GetOutButton->ActiveSelf());
    Seconds(0.2f);
    EXPECT_TRUE(bike->GetOutButton->ActiveSelf());
    Controls::SetControlsByType(ControlsType::Character);
    // No frame runs after the switch, so closing has to hide the button directly.
    EXPECT_FALSE(bike->GetOutButton->ActiveSelf());
}

TEST_F(ControlsPanelManagerTest, AClosedPanelNeverShowsItsGetOutButtonLater) {
    for (GetOutButtonPanel* panel : std::initializer_list<GetOutButtonPanel*>{bike, tank, mech}) {
        // The panel is opened and closed by hand, without the manager, and its object stays active
        // during the wait. Only OnClose can then be what keeps the button hidden.
        panel->gameObject().SetActive(true);
        panel->OnOpen();
        // Shorter than the smallest get-in length, 0.5 s, so the delayed call is still pending
        // when OnClose runs. The 2 s wait afterwards outlasts the longest, 1.0 s.
        Seconds(0.1f);
        panel->OnClose();  // before the get-in animation is over
        // The string has to match the name the panels schedule the call under, or this check would
        // pass whatever OnClose did.
        EXPECT_FALSE(panel->IsInvoking("DefferedGetOutButtonActivate"));
        Seconds(2.0f);
        EXPECT_FALSE(panel->GetOutButton->ActiveSelf()) << panel->Name();
        panel->gameObject().SetActive(false);
    }
}

TEST_F(ControlsPanelManagerTest, ClosingTheMechPanelHidesTheTurnButtonsUntilAskedAgain) {
    Controls::SetControlsByVehicle(VehicleType::Mech);
    MechControlPanel::Instance().EnableToSideRotationButtons();
    EXPECT_TRUE(mech->RotateLeft->ActiveSelf());
    EXPECT_TRUE(mech->RotateRight->ActiveSelf());
    Controls::SetControlsByType(ControlsType::Character);
    EXPECT_FALSE(mech->RotateLeft->ActiveSelf());
    // Reopening alone must not bring the turn buttons back; they need another
    // EnableToSideRotationButtons call.
    Controls::SetControlsByVehicle(VehicleType::Mech);
    EXPECT_FALSE(mech->RotateLeft->ActiveSelf());
    EXPECT_FALSE(mech->RotateRight->ActiveSelf());
}

// Has the canvas but no control panels, which both tests below depend on.
class ControlsPanelSetUpTest : public controls_test::HudTest {};

TEST_F(ControlsPanelSetUpTest, AFirstOpenChainWithoutAControlPanelFails) {
    engine::GameObject* controls = engine::CreateUIObject("Controls", &canvasObject->transform());
    auto* outer = controls->AddComponent<MenuPanelManager>();
    engine::GameObject* inner = engine::CreateUIObject("Inner", &controls->transform());
    auto* innerMenu = inner->AddComponent<MenuPanelManager>();
    // FirstOpen leads from the outer manager to "Inner", whose own manager leads on to "Leaf".
    // That object has only an Animator at first, so the search ends there and throws.
    outer->FirstOpen = engine::Ref<engine::Animator>(inner->AddComponent<engine::Animator>());
    engine::GameObject* leaf = engine::CreateUIObject("Leaf", &inner->transform());
    innerMenu->FirstOpen = engine::Ref<engine::Animator>(leaf->AddComponent<engine::Animator>());
    try {
        ControlsPanelManager::GetControlPanel(outer);
        FAIL() << "expected a failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Can't find ControlPanel component or MenuPanelManager");
    }
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error,
                                      "Check this GameObject for having 'ControlPanel' or 'MenuPanelManager' component."));
    // The chain is followed through nested managers to a panel.
    auto* panel = leaf->AddComponent<ControlPanel>();
    EXPECT_EQ(ControlsPanelManager::GetControlPanel(outer), panel);
}

TEST_F(ControlsPanelSetUpTest, VehiclePanelsFailUntilCreated) {
    struct Case {
        const char* message;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*instance)();
    };
    const Case cases[] = {
        {"TankControlPanel is not initialized", [] { TankControlPanel::Instance(); }},
        {"MechControlPanel is not initialized", [] { MechControlPanel::Instance(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.instance();
            // ADD_FAILURE records the problem and carries on, so the remaining case is still
            // checked; FAIL would leave the test.
            ADD_FAILURE() << "no error raised";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Unlike the two panel classes above, the manager's Instance reports a missing HUD with null
    // and doesn't throw.
    EXPECT_EQ(ControlsPanelManager::Instance(), nullptr);
    Controls::SetControlsByVehicle(VehicleType::Car);  // no HUD: logged, nothing else
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "ControlsPanelManager"));
}

}  // namespace
