/*
 * Checks when fed input becomes visible to a reader. Touches, keys, mouse and wheel are injected
 * between frames or from an Update, and Frames then moves the world on. Down and up edges, touch
 * phases and deltas belong to single frames, while held keys and the mouse position last. Bad
 * input is judged by the log as well, so the error counts in a test are running totals and the
 * order of its checks matters.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/input/Screen.h"
#include "tests/support/WorldFixture.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

class InputTest : public testing_support::WorldTest {};

TEST_F(InputTest, TouchPhasesRollOncePerFrame) {
    Input::InjectTouch(3, TouchPhase::Began, {10, 10});
    Frames(1);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectTouch(3, TouchPhase::Moved, {15, 10});
    // The merged delta is measured from the last frame's position, not from the first move: (20,
    // 12) - (10, 10) = (10, 2).
    Input::InjectTouch(3, TouchPhase::Moved, {20, 12});  // two moves in one frame merge
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 2));
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(20, 12));
    Input::InjectTouch(3, TouchPhase::Ended, {25, 12});
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, AQuickTapStillShowsBeganAndEndedInFramesOfTheirOwn) {
    Input::InjectTouch(0, TouchPhase::Began, {1, 1});
    // Began and Ended are queued before the same frame. The end has to wait for the next frame, or
    // a reader that polls once per frame would miss the tap; in the third frame finger 0 is gone.
    Input::InjectTouch(0, TouchPhase::Ended, {1, 1});
    Input::InjectTouch(1, TouchPhase::Began, {50, 50});
    std::vector<TouchPhase> finger0;
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        for (const auto& t : Input::Touches())
            if (t.fingerId == 0) finger0.push_back(t.phase);
    }
    EXPECT_EQ(finger0, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
    EXPECT_EQ(Input::TouchCount(), 1);  // finger 1 is still down
}

TEST_F(InputTest, BadTouchesAreRefusedWithALogLine) {
    Input::InjectTouch(-1, TouchPhase::Began, {1, 1});
    Input::InjectTouch(0, TouchPhase::Began, {std::nanf(""), 1});
    Input::InjectTouch(2, TouchPhase::Moved, {1, 1});  // never began
    Frames(1);
    EXPECT_EQ(Input::TouchCount(), 0);
    // Checked before the GetTouch call below, which logs an error of its own. The negative finger
    // and the NaN position are errors; a move without a Began is only a warning.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 2);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1);
    // No touch exists, so index 0 is out of range: the call gives back a default touch and logs
    // its name.
    engine::Touch none = Input::GetTouch(0);
    EXPECT_EQ(none.fingerId, 0);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "GetTouch"));
}

// Records, each frame, whether a key read as down in its Update.
class KeyWatcher : public engine::Behaviour {
public:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Space)) downFrames.push_back(engine::Time::FrameCount());
        if (Input::GetKeyUp(KeyCode::Space)) upFrames.push_back(engine::Time::FrameCount());
    }
    std::vector<long long> downFrames, upFrames;
};

// Presses the key from its own Update in a given frame.
class KeyPresser : public engine::Behaviour {
public:
    void Update() override {
        // The key changes in the middle of a frame, after some components have updated and before
        // others.
        if (engine::Time::FrameCount() == pressFrame) Input::SetKey(KeyCode::Space, true);
        if (engine::Time::FrameCount() == releaseFrame) Input::SetKey(KeyCode::Space, false);
    }
    long long pressFrame = 0, releaseFrame = 0;
};

// Watchers sit on both sides of the presser. If a press showed at once, the later one could see it
// in frame 3 and the earlier one not until frame 4. Edges therefore appear in the next frame for
// both: pressed in 3 and seen in 4, released in 5 and seen in 6. The seventh frame would catch an
// edge that lasts too long.
TEST_F(InputTest, KeyDownAndUpHoldForExactlyOneFrameWhoeverReadsThem) {
    auto* go = engine::GameObject::Create("input");
    auto* before = go->AddComponent<KeyWatcher>();
    auto* presser = go->AddComponent<KeyPresser>();
    auto* after = go->AddComponent<KeyWatcher>();
    presser->pressFrame = 3;
    presser->releaseFrame = 5;
    Frames(7);
    for (auto* w : {before, after}) {
        EXPECT_EQ(w->downFrames, (std::vector<long long>{4}));
        EXPECT_EQ(w->upFrames, (std::vector<long long>{6}));
    }
}

TEST_F(InputTest, KeysAndButtonsFedBetweenFrames) {
    Input::SetKey(KeyCode::A, true);
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));  // the next frame sees the press
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::AnyKeyDown());
    // The axis is at its full -1 after a single frame, with no gradual rise.
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1);
    Frames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::AnyKey());

    // Pressed and released before a frame: not held, but both edges seen once.
    Input::SetMouseButton(1, true);
    Input::SetMouseButton(1, false);
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // The named button Fire2 reads the same edge as mouse button 1.
    EXPECT_TRUE(Input::GetButtonUp("Fire2"));
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButtonUp(1));

    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetButton("NoSuchButton"));
    EXPECT_FALSE(Input::GetButton("NoSuchButton"));
    // Two errors from three bad reads: one for mouse button 7, and one for the unknown name
    // although it was asked for twice.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 2);  // the unknown name once
}

TEST_F(InputTest, MouseDeltaAndWheelBelongToOneFrame) {
    Input::SetMousePosition({100, 100});
    // This frame takes in the starting position, so the next delta is (130, 90) - (100, 100) =
    // (30, -10).
    Frames(1);
    Input::SetMousePosition({130, 90});
    Input::InjectScroll({0, 2});
    Frames(1);
    EXPECT_EQ(Input::MouseDelta(), Vector2(30, -10));
    // The axis is the delta scaled by 0.1: 30 pixels give 3.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3);
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 2));
    Frames(1);
    EXPECT_EQ(Input::MouseDelta(), Vector2::Zero());
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2::Zero());
    EXPECT_EQ(Vector2(Input::MousePosition()), Vector2(130, 90));
}

TEST_F(InputTest, ScreenAndCursorAreSettingsOfTheWorld) {
    EXPECT_EQ(engine::Screen::Width(), 1920);
    EXPECT_EQ(engine::Screen::Height(), 1080);
    engine::Screen::SetResolution(1280, 720);
    engine::Screen::SetDpi(326);
    // Refused with the one error counted below, and the 326 set before it stays.
    engine::Screen::SetDpi(-1);
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
    EXPECT_EQ(engine::Screen::Width(), 1280);
    EXPECT_FLOAT_EQ(engine::Screen::Dpi(), 326);
    EXPECT_TRUE(engine::Cursor::IsLocked());
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);

    driver_.reset();  // no World: reads give the defaults
    EXPECT_EQ(engine::Screen::Width(), 1920);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_EQ(Input::TouchCount(), 0);
    // A new world starts from the defaults, so neither the 1280 width nor the cursor lock carries
    // over from the old one.
    driver_ = std::make_unique<engine::Driver>();
    EXPECT_EQ(engine::Screen::Width(), 1920);
    EXPECT_FALSE(engine::Cursor::IsLocked());
}

}  // namespace
