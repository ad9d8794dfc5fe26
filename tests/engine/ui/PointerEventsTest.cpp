/*
 * Drives touches and the mouse through the event system and compares the handler calls with an
 * expected list, order included. Box places an image on the canvas, and Record, ClickOnly or
 * DragOnly make it write its events to a log that TakeEvents hands over. Down, MoveTo and Up feed
 * one finger and run the frame that dispatches it, so a test reads as a sequence of frames.
 * Buttons, a virtual input button and handlers that destroy or disable things cover what happens
 * beyond the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Cursor.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiTest.h"

namespace {

using engine::EventSystem;
using engine::TouchPhase;
using engine::Vector2;
using Events = std::vector<std::string>;

// Only clicks: a press on it is taken for the click, drags bubble past it.
class ClickOnly : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    explicit ClickOnly(Events* log) : log_(log) {}
    void OnPointerClick(engine::PointerEventData&) override { log_->push_back(Name() + ":click"); }

private:
    // Borrowed, not owned: the tests pass the fixture's own list, so these entries mix in order
    // with those of the recorders.
    Events* log_;
};

// Only drags.
class DragOnly : public engine::Behaviour, public engine::IBeginDragHandler, public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    explicit DragOnly(Events* log) : log_(log) {}
    void OnBeginDrag(engine::PointerEventData&) override { log_->push_back(Name() + ":begindrag"); }
    void OnDrag(engine::PointerEventData& d) override {
        log_->push_back(Name() + ":drag");
        // Summing the deltas lets a test see which moves were counted as part of the drag.
        total += d.delta;
    }
    void OnEndDrag(engine::PointerEventData&) override { log_->push_back(Name() + ":enddrag"); }
    Vector2 total;

private:
    Events* log_;
};

// A HUD button that holds the virtual button "Jump" while it is pressed.
class JumpButton : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    // The press and release handlers set and clear the same virtual button, so it is held for as
    // long as the finger stays down.
    void OnPointerDown(engine::PointerEventData&) override { engine::VirtualInput::SetButtonDown("Jump"); }
    void OnPointerUp(engine::PointerEventData&) override { engine::VirtualInput::SetButtonUp("Jump"); }
};

// What an update saw of "Jump", frame by frame.
class JumpWatcher : public engine::Behaviour {
public:
    void Update() override {
        if (engine::VirtualInput::GetButtonDown("Jump")) downs.push_back(engine::Time::FrameCount());
        if (engine::VirtualInput::GetButtonUp("Jump")) ups.push_back(engine::Time::FrameCount());
        // Recorded separately from downs and ups, so a test can check that the frame of the
        // release no longer counts as held.
        if (engine::VirtualInput::GetButton("Jump")) held.push_back(engine::Time::FrameCount());
    }
    std::vector<long long> downs, ups, held;
};

class PointerEventsTest : public ui_test::UiTest {
protected:
    // The middle of the 800 x 600 canvas. Box offsets count from it, so a box at {-100, 0} is
    // centred on screen point (300, 300).
    const Vector2 centre{400, 300};
};

TEST_F(PointerEventsTest, TapIsEnterDownUpClickExitInThatOrder) {
    auto* rec = Record(Box("button", {0, 0}, {100, 100}));
    Down(centre);
    EXPECT_EQ(TakeEvents(), (Events{"button:enter", "button:down"}));
    EXPECT_TRUE(EventSystem::Current().IsPointerOverGameObject(0));
    Frames(3);  // a finger held still sends nothing
    EXPECT_TRUE(TakeEvents().empty());
    Up(centre);
    // A finger that lifts is gone, so the exit follows the click; a mouse stays over the button
    // instead.
    EXPECT_EQ(TakeEvents(), (Events{"button:up", "button:click", "button:exit"}));
    EXPECT_EQ(rec->lastPointerId, 0);
    EXPECT_FALSE(EventSystem::Current().IsPointerOverGameObject(0));
}

TEST_F(PointerEventsTest, ReleasingAwayFromThePressedObjectGivesUpButNoClick) {
    Record(Box("a", {-100, 0}, {100, 100}));
    Record(Box("b", {100, 0}, {100, 100}));
    // Box "a" covers x 250..350 and "b" covers 450..550, so the finger is pressed in the middle of
    // one and lifted in the middle of the other.
    Down({300, 300});
    MoveTo({500, 300});
    Up({500, 300});
    // "a" also takes drags, so the move drags it; the press stays with it, the click does not.
    EXPECT_EQ(TakeEvents(), (Events{"a:enter", "a:down", "a:exit", "b:enter", "a:begindrag", "a:drag", "a:up",
                                    "a:enddrag", "b:exit"}));
}

TEST_F(PointerEventsTest, AButtonPressedByATouchIsDownInTheFrameOfThePress) {
    Box("jump", {0, 0}, {100, 100})->gameObject().AddComponent<JumpButton>();
    // The watcher sits on a plain object outside the canvas, as game code reading the virtual
    // button would.
    auto* watcher = engine::GameObject::Create("player")->AddComponent<JumpWatcher>();
    Frames(1);                     // frame 1
    Down(centre);                  // frame 2: dispatched before the updates
    Frames(1);                     // frame 3
    Up(centre);                    // frame 4
    Frames(1);                     // frame 5
    EXPECT_EQ(watcher->downs, (std::vector<long long>{2}));
    // Frame 4 is missing on purpose: the release is dispatched before the updates of that frame,
    // so the button already reads as up.
    EXPECT_EQ(watcher->held, (std::vector<long long>{2, 3}));
    EXPECT_EQ(watcher->ups, (std::vector<long long>{4}));
}

TEST_F(PointerEventsTest, EventsBubbleToTheNearestHandlerUpTheHierarchy) {
    auto* card = Box("card", {0, 0}, {200, 200});
    Record(card);
    // The icon is what the finger hits, being on top, but it has no handler, so the card above it
    // in the hierarchy receives everything.
    Box("icon", {0, 0}, {50, 50}, &card->transform());  // an image without handlers
    Tap(centre);
    EXPECT_EQ(TakeEvents(), (Events{"card:enter", "card:down", "card:up", "card:click", "card:exit"}));
}

TEST_F(PointerEventsTest, EnterAndExitFollowTheHierarchyWhileTheFingerMoves) {
    auto* parent = Box("parent", {0, 0}, {300, 300});
    Record(parent);
    Record(Box("child", {0, 0}, {100, 100}, &parent->transform()));
    Down(centre);
    // Both objects are entered, innermost first, while the press goes to the nearest handler
    // alone.
    EXPECT_EQ(TakeEvents(), (Events{"child:enter", "parent:enter", "child:down"}));
    // The parent spans x 250..550 and the child 350..450, so 520 leaves the child and 700 leaves
    // both.
    MoveTo({520, 300});  // still over the parent only; the child, which took the press, is dragged
    EXPECT_EQ(TakeEvents(), (Events{"child:exit", "child:begindrag", "child:drag"}));
    MoveTo({700, 300});  // off both
    // The drag began with the previous move, so this one adds a plain drag, still sent to the
    // child although the finger is far from it.
    EXPECT_EQ(TakeEvents(), (Events{"parent:exit", "child:drag"}));
    Up({700, 300});
    EXPECT_EQ(TakeEvents(), (Events{"child:up", "child:enddrag"}));
}

TEST_F(PointerEventsTest, DragBeginsPastTheThresholdAndCancelsTheClickBelow) {
    auto* list = Box("list", {0, 0}, {400, 400});
    // The list takes drags and the row on top of it takes clicks, so one finger has two possible
    // receivers until the threshold decides.
    auto* drag = list->gameObject().AddComponent<DragOnly>(&events);
    auto* row = Box("row", {0, 0}, {400, 50}, &list->transform());
    row->gameObject().AddComponent<ClickOnly>(&events);

    Down(centre);
    MoveTo(centre + Vector2(0, 6));  // under the 10 px threshold: still a press
    EXPECT_TRUE(TakeEvents().empty());
    MoveTo(centre + Vector2(0, 25));
    EXPECT_EQ(TakeEvents(), (Events{"list:begindrag", "list:drag"}));
    MoveTo(centre + Vector2(0, 40));
    Up(centre + Vector2(0, 40));
    EXPECT_EQ(TakeEvents(), (Events{"list:drag", "list:enddrag"}));  // no click on the row
    // The drag starts counting from the last position before it began, 6 px up: the move to 25
    // gives 19, the move to 40 gives 15, and 19 + 15 = 34. The release at the same point adds
    // nothing.
    EXPECT_EQ(drag->total, Vector2(0, 34));  // the moves before the drag began are not part of it

    Tap(centre);  // a plain tap still clicks the row
    EXPECT_EQ(TakeEvents(), (Events{"row:click"}));
}

TEST_F(PointerEventsTest, EventsQueuedBetweenFramesStillShowEveryPhase) {
    Record(Box("button", {0, 0}, {100, 100}));
    // Both phases are queued before a frame runs. They must be spread over two frames, or the
    // press and release would fall together and code polling once a frame would miss the press.
    engine::Input::InjectTouch(0, TouchPhase::Began, centre);
    engine::Input::InjectTouch(0, TouchPhase::Ended, centre);
    Frames(1);
    EXPECT_EQ(TakeEvents(), (Events{"button:enter", "button:down"}));
    Frames(1);
    EXPECT_EQ(TakeEvents(), (Events{"button:up", "button:click", "button:exit"}));
}

TEST_F(PointerEventsTest, TwoFingersPressTwoButtonsIndependently) {
    auto* left = Box("left", {-200, 0}, {100, 100})->gameObject().AddComponent<engine::Button>();
    auto* right = Box("right", {200, 0}, {100, 100})->gameObject().AddComponent<engine::Button>();
    int leftClicks = 0, rightClicks = 0;
    left->OnClick().AddListener([&] { ++leftClicks; });
    right->OnClick().AddListener([&] { ++rightClicks; });
    // The last argument is the finger id; the two ids keep separate press states, which the checks
    // on IsPressed rely on.
    Down({200, 300}, 0);
    Down({600, 300}, 1);
    EXPECT_TRUE(left->IsPressed());
    EXPECT_TRUE(right->IsPressed());
    Up({600, 300}, 1);
    EXPECT_EQ(rightClicks, 1);
    // Lifting finger 1 must leave the press of finger 0 as it was.
    EXPECT_TRUE(left->IsPressed());
    Up({200, 300}, 0);
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(PointerEventsTest, AHandlerMayDestroyItsObjectMidEvent) {
    auto* box = Box("doomed", {0, 0}, {100, 100});
    auto* button = box->gameObject().AddComponent<engine::Button>();
    Record(box);
    // The object goes away at once, in the middle of its own click, while the release still has
    // events to deliver to it. From then on box and button dangle, so the test looks the object up
    // by name.
    button->OnClick().AddListener([&] { engine::DestroyImmediate(&box->gameObject()); });
    Down(centre);
    Up(centre);
    Frames(2);
    EXPECT_EQ(engine::GameObject::Find("doomed"), nullptr);
    // Dispatch must cope with the vanished target quietly; an exception from a handler would show
    // up in this count.
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Exception), 0);
}

TEST_F(PointerEventsTest, MouseHoversAndClicksWhenNoFingerIsDown) {
    auto* rec = Record(Box("button", {0, 0}, {100, 100}));
    // The pointer starts off the button, so the enter below can come from nothing but the move.
    engine::Input::SetMousePosition({10, 10});
    Frames(1);
    engine::Input::SetMousePosition(centre);
    Frames(1);
    EXPECT_EQ(TakeEvents(), (Events{"button:enter"}));
    engine::Input::SetMouseButton(0, true);
    Frames(1);
    engine::Input::SetMouseButton(0, false);
    Frames(1);
    // The button state is set directly, so a frame has to run after each change for the press and
    // the release to be seen separately.
    EXPECT_EQ(TakeEvents(), (Events{"button:down", "button:up", "button:click"}));  // still hovered
    EXPECT_EQ(rec->lastPointerId, engine::PointerEventData::kMouseLeftId);

    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);  // a locked cursor leaves the UI
    Frames(1);
    EXPECT_EQ(TakeEvents(), (Events{"button:exit"}));
    // With the cursor locked, a press at the same position must not reach the button either.
    engine::Input::SetMouseButton(0, true);
    Frames(1);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(PointerEventsTest, DisablingTheEventSystemFromAHandlerEndsPressesSafely) {
    auto* box = Box("button", {0, 0}, {100, 100});
    Record(box);
    auto* button = box->gameObject().AddComponent<engine::Button>();
    // Runs inside the click of finger 0, while finger 1 is still down on the other box.
    button->OnClick().AddListener([] { EventSystem::Current().SetEnabled(false); });
    Record(Box("other", {200, 0}, {100, 100}));
    Down({600, 300}, 1);  // a second finger is held on "other"
    Tap(centre, 0);
    // The click that switches the system off is finished first, its exit included. Then the held
    // press on "other" is closed with an up and an exit, but no click, since that finger did not
    // lift.
    EXPECT_EQ(TakeEvents(), (Events{"other:enter", "other:down", "button:enter", "button:down", "button:up",
                                    "button:click", "button:exit", "other:up", "other:exit"}));
    // The real lift comes after the press was already closed, so it must not send a second up.
    Up({600, 300}, 1);
    EXPECT_TRUE(TakeEvents().empty());
}

}  // namespace
