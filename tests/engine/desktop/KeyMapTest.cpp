#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/desktop/KeyMap.h"
#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"
#include "tests/support/WorldFixture.h"

namespace {

using namespace engine;

class KeyMapTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        map_ = KeyMap::Parse(R"({"axes": [{"name": "Horizontal", "negative": ["A"], "positive": ["D"]},
                                          {"name": "Mouse X", "mouse": "x", "scale": 0.1, "lockedOnly": true}],
                                 "buttons": [{"name": "Jump", "keys": ["Space"]},
                                             {"name": "Fire", "keys": ["Mouse0"], "lockedOnly": true}]})");
        listener_ = InputSystem::Current().AddFrameListener([this] { map_.Apply(); });
    }
    KeyMap map_;
    int listener_ = 0;
};

TEST_F(KeyMapTest, KeysDriveAxesAndButtonsForOneFrameEdges) {
    Input::SetKey(KeyCode::D, true);
    Input::SetKey(KeyCode::Space, true);
    Frames(1);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 1);
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    Frames(1);
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
    Input::SetKey(KeyCode::A, true);  // both sides cancel out
    Input::SetKey(KeyCode::Space, false);
    Frames(1);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0);
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
}

// A quick tap: the key goes down and up between two frames (a slow frame, or a scripted key).
TEST_F(KeyMapTest, ATapWithinOneFramePressesTheButtonForOneFrame) {
    Frames(1);
    Input::SetKey(KeyCode::Space, true);
    Input::SetKey(KeyCode::Space, false);
    Frames(1);
    EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_TRUE(VirtualInput::GetButton("Jump"));
    Frames(1);
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
    EXPECT_TRUE(VirtualInput::GetButtonUp("Jump"));
    Frames(1);
    EXPECT_FALSE(VirtualInput::GetButtonUp("Jump"));
}

TEST_F(KeyMapTest, IdleKeyboardLeavesOnScreenControlsAlone) {
    Frames(1);
    VirtualInput::SetAxis("Horizontal", -0.4f);  // a stick on the HUD
    Frames(2);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), -0.4f);
}

TEST_F(KeyMapTest, MouseLookAndFireOnlyWhileTheCursorIsLocked) {
    Input::SetMousePosition(Vector2(100, 100));
    Frames(1);
    Input::SetMousePosition(Vector2(150, 100));
    Input::SetMouseButton(0, true);
    Frames(1);
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Mouse X"), 0);
    EXPECT_FALSE(VirtualInput::GetButton("Fire"));

    Cursor::SetLockState(CursorLockMode::Locked);
    Input::SetMousePosition(Vector2(170, 100));
    Frames(1);
    EXPECT_NEAR(VirtualInput::GetAxis("Mouse X"), 2.0f, 1e-4f);
    EXPECT_TRUE(VirtualInput::GetButtonDown("Fire"));
    Frames(1);  // the mouse stopped: back to 0
    EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Mouse X"), 0);
}

TEST(KeyMapParse, BrokenEntriesAreLoggedAndLeftOut) {
    struct Case {
        const char* json;
        size_t axes, buttons;
    } cases[] = {
        {"not json", 0, 0},
        {R"({"axes": 3})", 0, 0},
        {R"({"axes": [{"negative": ["A"]}], "buttons": [{"name": "Jump", "keys": ["Space", "NoSuchKey"]}]})", 0, 1},
        {R"({"axes": [{"name": "Mouse X", "mouse": "z"}], "buttons": [{"name": ""}]})", 1, 0},
    };
    for (const Case& c : cases) {
        Log::Clear();
        KeyMap m = KeyMap::Parse(c.json);
        EXPECT_EQ(m.Axes().size(), c.axes) << c.json;
        EXPECT_EQ(m.Buttons().size(), c.buttons) << c.json;
        EXPECT_GE(Log::Count(LogLevel::Error), 1) << c.json;
    }
    KeyMap m = KeyMap::Parse(R"({"buttons": [{"name": "Jump", "keys": ["Space", "NoSuchKey"]}]})");
    ASSERT_EQ(m.Buttons()[0].keys.size(), 1u);
    EXPECT_EQ(m.Buttons()[0].keys[0], KeyCode::Space);
}

TEST(KeyMapParse, ANestingTooDeepToPrintIsRefusedWhole) {
    // Quoting such an entry back in the error used to overflow the stack.
    const int depth = 100000;
    std::string deep = R"({"axes": [)" + std::string(depth, '[') + std::string(depth, ']') + "]}";
    Log::Clear();
    KeyMap m = KeyMap::Parse(deep);
    EXPECT_TRUE(m.Axes().empty());
    EXPECT_EQ(Log::Count(LogLevel::Error), 1);
}

TEST(KeyMapParse, ShippedMapAndNamesRoundTrip) {
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
        EXPECT_EQ(KeyMap::KeyFromName(KeyMap::KeyName(static_cast<KeyCode>(k))), static_cast<KeyCode>(k));
    Log::Clear();
    KeyMap shipped = KeyMap::Load();  // GAME_RESOURCES points at the resources folder
    EXPECT_EQ(Log::Count(LogLevel::Error) + Log::Count(LogLevel::Warning), 0);
    EXPECT_GE(shipped.Buttons().size(), 6u);
    EXPECT_EQ(shipped.ScreenshotKey(), KeyCode::F12);
}

// Flight and the car radio are played from the keyboard too, also on the built-in map.
TEST(KeyMapParse, FlightAndRadioHaveKeys) {
    for (const KeyMap& map : {KeyMap::Load(), KeyMap::Defaults()}) {
        const auto& buttons = map.Buttons();
        const auto& axes = map.Axes();
        EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](const KeyMap::Button& b) { return b.name == "Fly" && !b.keys.empty(); }));
        EXPECT_TRUE(std::any_of(axes.begin(), axes.end(), [](const KeyMap::Axis& a) {
            return a.name == "Radio" && !a.positive.empty() && !a.negative.empty();
        }));
    }
}

// The on-foot camera turns 8 radians of yaw and 5 of pitch per unit of look input, so a mouse
// axis of 0.1 per pixel turned the view by 46 degrees for every pixel: any touch of the mouse
// threw the view to a pitch limit. The shipped map gives about a quarter of a degree per pixel.
TEST(KeyMapParse, ShippedMouseLookTurnsAFractionOfADegreePerPixel) {
    constexpr float kFastestLook = 8.0f;  // radians per unit of look input
    int mouseAxes = 0;
    for (const KeyMap& map : {KeyMap::Load(), KeyMap::Defaults()})
        for (const KeyMap::Axis& a : map.Axes()) {
            if (a.mouse != 'x' && a.mouse != 'y') continue;
            ++mouseAxes;
            EXPECT_GT(a.scale, 0.0f) << a.name;
            EXPECT_LT(a.scale * kFastestLook * 57.3f, 0.5f) << a.name << ": degrees per pixel";
        }
    EXPECT_EQ(mouseAxes, 4);
}

}  // namespace
