/*
 * Drives the touch layer with injected fingers on a 1000 x 500 screen and checks what its controls
 * answer when asked by key. A touch goes through the layer's touch processor, is taken by a
 * control whose area it hits, and comes out as an axis, button, pan, zoom or rotation. Further
 * tests save and load layouts as text, switch input groups off while a control is held, and check
 * when the input wrapper reads the layer instead of the keyboard. Injected input is seen only
 * after a frame has run, so the touch helpers run one themselves.
 */
#include "controls/MobileControls.h"

#include <cmath>

#include "controls/InputManager.h"
#include "controls/InputWrapper.h"
#include "controls/ThirdPersonInput.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "tests/support/WorldFixture.h"

namespace {
using engine::TouchPhase;
using engine::Vector2;

// Returns a number and not just a yes or no, because the layout tests ask for exactly one error or
// for no warning at all.
int CountLog(engine::LogLevel level, const std::string& part) {
    int n = 0;
    for (const auto& e : engine::Log::Entries())
        if (e.level == level && e.text.find(part) != std::string::npos) ++n;
    return n;
}

// A 1000 x 500 screen with the touch layer under the camera root.
class MobileControlsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::Screen::SetResolution(1000, 500);
        layer = MobileControls::Instance();
        Frames(1);
    }
    void TearDown() override {
        engine::Resources::ClearOverrides();
        // Mobile is static and would carry touch mode over into the next test.
        InputWrapper::Mobile = false;
        WorldTest::TearDown();
    }
    template <class T>
    T* Add(Vector2 position, Vector2 size, std::string key0, std::string key1 = {}) {
        T* c = layer->gameObject().AddComponent<T>();
        c->Position = position;
        c->Size = size;
        c->PreserveTextureRatio = false;
        c->Side = ControlSide::Arbitrary;
        c->InputKey0 = std::move(key0);
        c->InputKey1 = std::move(key1);
        return c;
    }
    void Touch(int finger, TouchPhase phase, Vector2 at) {
        engine::Input::InjectTouch(finger, phase, at);
        Frames(1);
    }
    // Two fingers moved in the same frame.
    void Touch2(TouchPhase phase, Vector2 a, Vector2 b) {
        engine::Input::InjectTouch(0, phase, a);
        engine::Input::InjectTouch(1, phase, b);
        Frames(1);
    }

    MobileControls* layer = nullptr;
};

TEST_F(MobileControlsTest, ATouchGoesStartStationaryMovingEndThenInvalid) {
    Touch(0, TouchPhase::Began, {100, 100});
    // The pointer is fetched once and read until after the touch has ended, so the processor has
    // to keep the same object for the finger all the way to Invalid.
    const SimTouch* t = layer->touchProcessor->GetTouch(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Status, TouchStatus::Start);
    EXPECT_EQ(t->StartPosition, Vector2(100, 100));
    Frames(1);
    EXPECT_EQ(t->Status, TouchStatus::Stationary);
    Touch(0, TouchPhase::Moved, {100.3f, 100});  // below the move threshold
    EXPECT_EQ(t->Status, TouchStatus::Stationary);
    Touch(0, TouchPhase::Moved, {110, 100});
    EXPECT_EQ(t->Status, TouchStatus::Moving);
    // 110 - 100.3: the small move did not change the status, but its position was still taken
    // over, so the next delta starts from there and not from 100.
    EXPECT_EQ(t->DeltaPosition, Vector2(9.7f, 0));
    EXPECT_EQ(layer->touchProcessor->GetActiveTouchCount(), 1);
    Touch(0, TouchPhase::Ended, {110, 100});
    EXPECT_EQ(t->Status, TouchStatus::End);
    Frames(1);
    EXPECT_EQ(t->Status, TouchStatus::Invalid);
    EXPECT_EQ(layer->touchProcessor->GetActiveTouchCount(), 0);
    // Finger 0 still has its object after the touch is over, while index 2 answers null, so
    // callers must check the result.
    EXPECT_EQ(layer->touchProcessor->GetTouch(2), nullptr);
}

TEST_F(MobileControlsTest, QueriesFindTheControlByKeyAndAnswerZeroForAnotherKind) {
    auto* stick = Add<mobile::Stick>({0, 0}, {0.2f, 0.4f}, "Horizontal", "Vertical");  // 200 x 200 px
    stick->CircleSize = 0.2f;                                                            // radius 100 px
    Add<mobile::Button>({0.8f, 0}, {0.2f, 0.4f}, "Jump");
    // The middle of the 200 px square, so the stick starts at zero; 50 px to the right is then 50
    // / 100 = 0.5.
    Touch(0, TouchPhase::Began, {100, 100});
    Touch(0, TouchPhase::Moved, {150, 100});
    EXPECT_FLOAT_EQ(layer->GetAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(layer->GetAxis("Vertical"), 0.0f);
    Touch(0, TouchPhase::Moved, {100, 400});  // far out: clamped to the rim
    EXPECT_FLOAT_EQ(layer->GetAxis("Vertical"), 1.0f);
    // A stick is no button, a button no axis; unknown keys read their defaults.
    EXPECT_FALSE(layer->GetButton("Horizontal"));
    EXPECT_EQ(layer->GetAxis("Jump"), 0.0f);
    EXPECT_EQ(layer->GetAxis("Nothing"), 0.0f);
    EXPECT_EQ(layer->GetZoom("Horizontal"), 0.0f);
    // Each query answers the zero of its own type for a control of another kind, so a caller can
    // ask without knowing what the layout holds.
    EXPECT_EQ(layer->GetPan("Jump"), Vector2());
    Touch(0, TouchPhase::Ended, {100, 400});
    EXPECT_EQ(layer->GetAxis("Vertical"), 0.0f);
}

TEST_F(MobileControlsTest, AButtonGoesDownHeldUpAndATakenTouchIsNotShared) {
    auto* under = Add<mobile::Button>({0, 0}, {0.2f, 0.4f}, "Fire");
    auto* over = Add<mobile::Button>({0, 0}, {0.2f, 0.4f}, "Aim");
    under->Priority = 1;  // updated first, so it takes the touch
    (void)over;
    Touch(0, TouchPhase::Began, {50, 50});
    EXPECT_TRUE(layer->GetButtonDown("Fire"));
    EXPECT_TRUE(layer->GetButton("Fire"));
    // Both buttons cover the same square, but the touch already belongs to Fire and Aim must not
    // react to it.
    EXPECT_FALSE(layer->GetButton("Aim"));
    Frames(1);
    EXPECT_FALSE(layer->GetButtonDown("Fire"));
    EXPECT_TRUE(layer->GetButton("Fire"));
    Touch(0, TouchPhase::Ended, {50, 50});
    EXPECT_TRUE(layer->GetButtonUp("Fire"));
    EXPECT_FALSE(layer->GetButton("Fire"));
    Frames(1);
    EXPECT_FALSE(layer->GetButtonUp("Fire"));
}

TEST_F(MobileControlsTest, AButtonLetGoOutsideOrDraggedReleasesAsConfigured) {
    // The button covers 0 to 200 px both ways, so {500, 250} lies outside and {60, 60} is a 10 px
    // drag inside. The third case shows that HoldDrag does not protect against InvalidateOnDrag.
    struct Case {
        const char* name;
        bool holdDrag, invalidateOnDrag;
        Vector2 moveTo;
        bool heldAfterMove;
    } cases[] = {
        {"leaving the button releases it", false, false, {500, 250}, false},
        {"hold-drag keeps it outside", true, false, {500, 250}, true},
        {"a drag inside cancels with InvalidateOnDrag", true, true, {60, 60}, false},
        {"a drag inside keeps it otherwise", false, false, {60, 60}, true},
    };
    for (const Case& c : cases) {
        auto* b = Add<mobile::Button>({0, 0}, {0.2f, 0.4f}, "B");
        b->HoldDrag = c.holdDrag;
        b->InvalidateOnDrag = c.invalidateOnDrag;
        Touch(0, TouchPhase::Began, {50, 50});
        Touch(0, TouchPhase::Moved, c.moveTo);
        EXPECT_EQ(layer->GetButton("B"), c.heldAfterMove) << c.name;
        Touch(0, TouchPhase::Ended, c.moveTo);
        // One more frame takes the touch from End to Invalid, so the next case can begin with
        // finger 0 afresh. The button is then removed, or the next one with key B would share the
        // square with it.
        Frames(1);
        EXPECT_FALSE(layer->GetButton("B")) << c.name;
        layer->RemoveControl(b);
    }
}

TEST_F(MobileControlsTest, PinchZoomsByTheSmoothedDistanceAndTwistRotatesTheShortWay) {
    auto* zoom = Add<mobile::Zoom>({0, 0}, {1, 1}, "Zoom");
    auto* rotate = Add<mobile::Rotate>({0, 0}, {1, 1}, "Rotate");
    zoom->Init(layer->touchProcessor);
    rotate->Init(layer->touchProcessor);
    EXPECT_EQ(zoom->Side, ControlSide::Arbitrary);
    EXPECT_EQ(zoom->Priority, 2);
    Touch2(TouchPhase::Began, {400, 250}, {600, 250});
    EXPECT_EQ(layer->GetZoom("Zoom"), 0.0f);  // no step yet
    Touch2(TouchPhase::Moved, {300, 250}, {700, 250});  // 200 -> 400 apart
    // smoothed 200 -> 200 + 200 x clamp(10 / 60): spreading is a negative zoom
    const float step = 200.0f * (10.0f / 60.0f);
    // step is 200 / 6 = 33.3, so the expected zoom is about -0.333.
    EXPECT_NEAR(layer->GetZoom("Zoom"), -step * 0.01f, 1e-4f);
    zoom->ReverseZoom = true;
    Frames(1);  // still 400 apart: the smoothed distance keeps closing in
    // The smoothed distance stands at 233.3 and closes a sixth of the 166.7 left, 27.8. With
    // ReverseZoom the same spreading now reads about +0.278.
    const float rest = (400 - (200 + step)) * (10.0f / 60.0f);
    EXPECT_NEAR(layer->GetZoom("Zoom"), rest * 0.01f, 1e-4f);

    // A line at +179.43 degrees turned to -179.43: a 1.15 degree step, not 358.
    Touch2(TouchPhase::Moved, {600, 250}, {400, 252});
    Touch2(TouchPhase::Moved, {600, 250}, {400, 248});
    // The angles differ by almost a full turn the long way; adding 2 pi leaves about 0.02 radians,
    // which times 20 is 0.4. Without the wrap the result would be near -125, which the bound of 1
    // below rules out.
    const float turn = engine::Mathf::Atan2(-2, -200) - engine::Mathf::Atan2(2, -200) + 2 * engine::Mathf::PI;
    EXPECT_NEAR(layer->GetRotation("Rotate"), turn * 20, 1e-3f);
    EXPECT_LT(std::fabs(layer->GetRotation("Rotate")), 1.0f);
    // Both gestures need two fingers, so lifting one stops them at once, though the other is still
    // down.
    Touch(1, TouchPhase::Ended, {400, 248});
    EXPECT_EQ(layer->GetZoom("Zoom"), 0.0f);
    EXPECT_EQ(layer->GetRotation("Rotate"), 0.0f);
}

TEST_F(MobileControlsTest, TheGesturePriorityDecidesWhetherAPinchOrAPanWins) {
    auto* pan = Add<mobile::Pan>({0, 0}, {1, 1}, "Pan");
    auto* zoom = Add<mobile::Zoom>({0, 0}, {1, 1}, "Zoom");
    zoom->Init(layer->touchProcessor);
    for (auto priority : {MobileControls::ControlPriority::ZoomRotate, MobileControls::ControlPriority::Pan}) {
        const bool pinchWins = priority == MobileControls::ControlPriority::ZoomRotate;
        layer->controlPriority = priority;
        Touch(0, TouchPhase::Began, {400, 250});
        Touch(0, TouchPhase::Moved, {410, 250});
        // With a single finger down the pan works under either priority; the choice matters only
        // once the second finger lands.
        EXPECT_EQ(layer->GetPan("Pan"), Vector2(10, 0));
        Touch(1, TouchPhase::Began, {600, 250});
        Touch2(TouchPhase::Moved, {380, 250}, {620, 250});
        EXPECT_EQ(pan->Operating, !pinchWins);
        EXPECT_EQ(zoom->Operating, pinchWins);
        // The comparisons give booleans, so one line covers both rounds: the losing control must
        // read exactly zero and the winning one must not.
        EXPECT_EQ(layer->GetPan("Pan") == Vector2(), pinchWins);
        EXPECT_EQ(layer->GetZoom("Zoom") != 0, pinchWins);
        Touch2(TouchPhase::Ended, {380, 250}, {620, 250});
        // Both touches must become Invalid before the next round begins with the same two fingers.
        Frames(1);
    }
}

TEST_F(MobileControlsTest, AControlHoldingATouchSwitchesItsInputGroupOffOnlyInTouchMode) {
    InputManager* manager = InputManager::Instance();
    auto* stick = Add<mobile::Stick>({0, 0}, {0.5f, 1}, "Horizontal", "Vertical");
    // Fire belongs to the Character group and Move does not, so holding this stick may stop the
    // shooting but never the movement it is there to give.
    stick->DisableInputGroup = InputGroup::Character;
    for (bool mobile : {false, true}) {
        manager->MobileInput = mobile;
        Touch(0, TouchPhase::Began, {100, 100});
        EXPECT_EQ(manager->GetInput(InputType::Fire).Enabled, !mobile);
        EXPECT_TRUE(manager->GetInput(InputType::Move).Enabled);
        Touch(0, TouchPhase::Ended, {100, 100});
        // Letting go gives the group back, in the same frame that ends the touch.
        EXPECT_TRUE(manager->GetInput(InputType::Fire).Enabled);
        Frames(1);
    }
}

TEST_F(MobileControlsTest, ALayoutRoundTripsThroughItsText) {
    auto* stick = Add<mobile::Stick>({0.05f, 0.1f}, {0.25f, 0.3f}, "Horizontal", "Vertical");
    stick->Sensitivity = 0.75f;
    stick->DisableInputGroup = InputGroup::CameraMove;
    auto* button = Add<mobile::Button>({0.8f, 0.1f}, {0.1f, 0.1f}, "Jump");
    button->Toggle = true;
    button->HoldTimeout = 0.25f;
    Add<mobile::Pan>({0, 0.5f}, {1, 0.5f}, "Pan")->DoublePan = true;
    const engine::SerialValue saved = layer->Serialize();

    engine::GameObject* other = engine::GameObject::Create("Other");
    MobileControls* copy = other->AddComponent<MobileControls>();  // not the instance: a plain editor
    ASSERT_TRUE(copy->Deserialize(saved));
    const auto controls = copy->GetControls();
    ASSERT_EQ(controls.size(), 3u);
    // The controls come back in the order they were added, so the casts check the order and the
    // kind together. They are asserted before use because a wrong kind gives null.
    const auto* s = dynamic_cast<mobile::Stick*>(controls[0]);
    const auto* b = dynamic_cast<mobile::Button*>(controls[1]);
    const auto* p = dynamic_cast<mobile::Pan*>(controls[2]);
    ASSERT_TRUE(s && b && p);
    EXPECT_EQ(s->Position, Vector2(0.05f, 0.1f));
    EXPECT_EQ(s->Size, Vector2(0.25f, 0.3f));
    EXPECT_EQ(s->Sensitivity, 0.75f);
    EXPECT_EQ(s->DisableInputGroup, InputGroup::CameraMove);
    EXPECT_EQ(s->InputKey1, "Vertical");
    EXPECT_TRUE(b->Toggle);
    EXPECT_EQ(b->HoldTimeout, 0.25f);
    EXPECT_TRUE(p->DoublePan);
    // Saving the copy again must give an equal value, which also covers the fields not compared
    // one by one above.
    EXPECT_EQ(copy->Serialize(), saved);
}

// A broken layout is logged and the controls stay; only records of known control kinds are made.
TEST_F(MobileControlsTest, ABrokenLayoutKeepsTheBuiltInControlsAndUnknownRecordsAreSkipped) {
    const std::string stick = R"({"Type":"Stick","InputKey0":"Horizontal","InputKey1":"Vertical"})";
    // Type may be a name or a number. In the fourth case the Stick and the record with Type 3 are
    // made, Type 9 is skipped, and the unknown $type drops its record even though its Type says
    // Button, so two controls remain.
    struct Case {
        const char* name;
        std::string text;
        bool applied;
        size_t controls;  // afterwards
    } cases[] = {
        {"not JSON", "{\"a\": [1, 2", false, 1},
        {"a list, not an object", "[" + stick + "]", false, 1},
        {"no known control", R"({"a":{"Type":"Laser"},"b":5})", false, 1},
        {"unknown $type dropped, the rest made",
         R"({"x":{"$type":"System.Diagnostics.Process","Type":"Button","InputKey0":"Evil"},"s":)" + stick +
             R"(,"n":{"Type":9},"b":{"Type":3,"InputKey0":"Jump"}})",
         true, 2},
        {"a wrong-kind value keeps the field's default", R"({"s":{"Type":"Stick","SizeX":"wide","InputKey0":"H"}})", true, 1},
        {"an empty object empties the layer", "{}", true, 0},
    };
    for (const Case& c : cases) {
        for (BaseControl* control : layer->GetControls()) layer->RemoveControl(control);
        // Each case starts from this one button. A count of 1 can mean a kept layer or a loaded
        // one, so a refused layout is also checked by its error and by this key.
        Add<mobile::Button>({0, 0}, {0.1f, 0.1f}, "BuiltIn");
        engine::Log::Clear();
        engine::Resources::SetOverride("Config/MobileLayouts/OrbitLayout", c.text);
        EXPECT_EQ(layer->LoadLayout(MobileControls::Layout::Orbit), c.applied) << c.name;
        const auto controls = layer->GetControls();
        EXPECT_EQ(controls.size(), c.controls) << c.name;
        if (!c.applied) {
            EXPECT_EQ(CountLog(engine::LogLevel::Error, "built-in controls are kept"), 1) << c.name;
            ASSERT_EQ(controls.size(), 1u);
            EXPECT_EQ(controls[0]->InputKey0, "BuiltIn");
        }
        for (BaseControl* control : controls) EXPECT_NE(control->InputKey0, "Evil") << c.name;
    }
}

TEST_F(MobileControlsTest, TheShippedLayoutsLoadAndAMissingOneChangesNothing) {
    for (auto layout : {MobileControls::Layout::FPS, MobileControls::Layout::Orbit, MobileControls::Layout::RPG,
                        MobileControls::Layout::RTS, MobileControls::Layout::ThirdPerson}) {
        engine::Log::Clear();
        EXPECT_TRUE(layer->LoadLayout(layout)) << MobileControls::LayoutName(layout);
        EXPECT_FALSE(layer->GetControls().empty()) << MobileControls::LayoutName(layout);
        EXPECT_EQ(CountLog(engine::LogLevel::Warning, "MobileControls"), 0) << MobileControls::LayoutName(layout);
    }
    // The count left by ThirdPerson, the last layout loaded in the loop.
    const size_t before = layer->GetControls().size();
    EXPECT_FALSE(layer->LoadLayout(MobileControls::Layout::Empty));
    EXPECT_EQ(layer->GetControls().size(), before);
}

TEST_F(MobileControlsTest, TheWrapperReadsTheTouchLayerOnlyInTouchMode) {
    Add<mobile::Stick>({0, 0}, {0.2f, 0.4f}, "Horizontal", "Vertical");
    Touch(0, TouchPhase::Began, {100, 100});
    Touch(0, TouchPhase::Moved, {150, 100});
    // The A key pulls the axis to -1 while the stick gives +0.5, so the sign alone tells which
    // source was read.
    engine::Input::SetKey(engine::KeyCode::A, true);
    Frames(1);
    InputWrapper::Mobile = false;
    EXPECT_EQ(InputWrapper::GetAxis("Horizontal"), -1.0f);
    EXPECT_EQ(InputWrapper::GetZoom("Zoom"), 0.0f);
    InputWrapper::Mobile = true;
    EXPECT_FLOAT_EQ(InputWrapper::GetAxis("Horizontal"), 0.5f);
}

TEST_F(MobileControlsTest, OnADeviceTheManagerSwitchesTheLayerOnAndTheWrapperFollows) {
    // The layer starts switched off, so finding it active later can only be the manager's doing.
    // The platform has to be set before the manager is added, because it decides on touch mode as
    // it starts.
    layer->gameObject().SetActive(false);
    engine::Application::SetPlatform("Android");
    engine::GameObject* rig = engine::GameObject::Create("CameraInput");
    InputManager* manager = rig->AddComponent<InputManager>();
    rig->AddComponent<ThirdPersonInput>();
    Frames(1);
    // The choice has been made by now and must outlast the platform being set back.
    engine::Application::SetPlatform("Linux");
    EXPECT_TRUE(manager->MobileInput);
    EXPECT_TRUE(layer->gameObject().ActiveSelf());
    EXPECT_TRUE(layer->IsActiveAndEnabled());
    // The wrapper is checked after an update called by hand, as this is the step that brings its
    // flag in line with the manager's.
    manager->GameUpdate();
    EXPECT_TRUE(InputWrapper::Mobile);
}

}  // namespace
