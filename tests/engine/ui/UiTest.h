/*
 * Shared base for UI tests: it builds a canvas, places images on it and feeds touches through the
 * input system one frame at a time. Recorders attached to those images append the pointer events
 * they get to one list in the fixture, so the order across objects is preserved. A test usually
 * places boxes, records some of them, sends touches and then takes the events.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldFixture.h"

namespace ui_test {

using engine::Vector2;

// Writes every pointer event it receives as "<object>:<event>" into a log shared by the test.
class Recorder : public engine::Behaviour,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    // The log is borrowed, not owned, and must outlive the recorder, which writes to it on every
    // event.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerEnter(engine::PointerEventData& d) override { Write("enter", d); }
    void OnPointerExit(engine::PointerEventData& d) override { Write("exit", d); }
    void OnPointerDown(engine::PointerEventData& d) override { Write("down", d); }
    void OnPointerUp(engine::PointerEventData& d) override { Write("up", d); }
    void OnPointerClick(engine::PointerEventData& d) override { Write("click", d); }
    void OnBeginDrag(engine::PointerEventData& d) override { Write("begindrag", d); }
    void OnDrag(engine::PointerEventData& d) override {
        Write("drag", d);
        // Overwritten on each drag event, so it holds the latest step and not the total distance.
        lastDelta = d.delta;
    }
    void OnEndDrag(engine::PointerEventData& d) override { Write("enddrag", d); }

    Vector2 lastDelta;
    int lastPointerId = 0;

private:
    void Write(const char* what, engine::PointerEventData& d) {
        // Set for every kind of event, so a test can tell which finger caused the last one.
        lastPointerId = d.pointerId;
        log_->push_back(gameObject().Name() + ":" + what);
    }
    std::vector<std::string>* log_;
};

// An 800 x 600 screen with one overlay canvas at scale 1, so canvas units are pixels and the
// canvas centre is (400, 300).
class UiTest : public testing_support::WorldTest {
protected:
    // The resolution is set before the canvas is created, so the canvas starts out with the size
    // the tests' coordinates assume.
    void SetUp() override {
        WorldTest::SetUp();
        engine::Screen::SetResolution(800, 600);
        canvasObject = engine::CreateUIObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
    }

    // A raycast-target image centred `pos` from the canvas centre (or the parent's centre).
    engine::RectTransform* Box(const std::string& name, Vector2 pos, Vector2 size, engine::Transform* parent = nullptr) {
        // Without a parent the box hangs directly under the canvas. The UI object already has its
        // RectTransform, so that is fetched and not added.
        engine::GameObject* go = engine::CreateUIObject(name, parent ? parent : &canvasObject->transform());
        auto* rt = go->GetComponent<engine::RectTransform>();
        rt->SetAnchoredPosition(pos);
        rt->SetSizeDelta(size);
        go->AddComponent<engine::Image>();
        return rt;
    }
    // All recorders share the fixture's list, which lets a test check, for example, that one
    // object's exit comes before another's enter.
    Recorder* Record(engine::RectTransform* rt) { return rt->gameObject().AddComponent<Recorder>(&events); }

    // One finger event, then one frame.
    void Touch(int finger, engine::TouchPhase phase, Vector2 at) {
        engine::Input::InjectTouch(finger, phase, at);
        // Running the frame here means the event has been handled by the time the helper returns,
        // so a test can check its effect on the next line.
        Frames(1);
    }
    // Different finger numbers let a test hold several touches at once.
    void Down(Vector2 at, int finger = 0) { Touch(finger, engine::TouchPhase::Began, at); }
    void MoveTo(Vector2 at, int finger = 0) { Touch(finger, engine::TouchPhase::Moved, at); }
    void Up(Vector2 at, int finger = 0) { Touch(finger, engine::TouchPhase::Ended, at); }
    // Takes two frames, so the press and the release are seen separately.
    void Tap(Vector2 at, int finger = 0) {
        Down(at, finger);
        Up(at, finger);
    }
    // Empties the list as well, so each call returns only what happened since the previous one.
    std::vector<std::string> TakeEvents() {
        auto out = events;
        events.clear();
        return out;
    }

    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    std::vector<std::string> events;
};

}  // namespace ui_test
