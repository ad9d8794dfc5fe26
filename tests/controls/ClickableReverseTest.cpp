/*
 * Lays a full-screen ClickableReverse over elements that log their pointer events and checks what
 * gets through to them. Touches go in through the fixture, which runs a frame after each one, and
 * Take then hands over the log and empties it. The overlay's own record of pressed and dragged
 * components is checked too, since it has to be empty once the finger is up.
 */
#include "controls/ClickableReverse.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "tests/controls/HudFixture.h"

namespace {
using controls_test::Vector2;
using Events = std::vector<std::string>;

// Writes what it receives as "<object>:<event>".
class Recorder : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
public:
    explicit Recorder(Events* log) : log_(log) {}
    void OnPointerDown(engine::PointerEventData&) override { Write("down"); }
    void OnPointerUp(engine::PointerEventData&) override { Write("up"); }
    void OnPointerClick(engine::PointerEventData&) override { Write("click"); }
    void OnDrag(engine::PointerEventData&) override { Write("drag"); }
    void OnEndDrag(engine::PointerEventData&) override { Write("enddrag"); }

private:
    void Write(const char* what) { log_->push_back(gameObject().Name() + ":" + what); }
    Events* log_;
};

class ClickableReverseTest : public controls_test::HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        below = Element("below", {500, 500}, {200, 200});
        below->gameObject().AddComponent<Recorder>(&events);
        Element("elsewhere", {1500, 500}, {200, 200})->gameObject().AddComponent<Recorder>(&events);
        // Created last, the overlay is the last sibling and lies above both recorders, so touches
        // hit it first.
        overlay = Element("overlay", {960, 540}, {1920, 1080})->gameObject().AddComponent<ClickableReverse>();
        Frames(1);
    }
    Events Take() {
        Events out = events;
        events.clear();
        return out;
    }
    Events events;
    engine::RectTransform* below = nullptr;
    ClickableReverse* overlay = nullptr;
};

TEST_F(ClickableReverseTest, ATapReachesWhatLiesUnderTheOverlay) {
    Down({500, 500});
    EXPECT_EQ(Take(), (Events{"below:down"}));
    EXPECT_EQ(overlay->downPressedComponents.size(), 1u);
    Up({500, 500});
    EXPECT_EQ(Take(), (Events{"below:up", "below:click"}));
    EXPECT_TRUE(overlay->downPressedComponents.empty());
    EXPECT_FALSE(overlay->downEventData.has_value());
}

TEST_F(ClickableReverseTest, DragsAreEndedOncePerTimeTheyWerePassedOn) {
    Down({450, 500});
    MoveTo({480, 500});
    // The recorder spans x 400 to 600, so both moves stay over it and pass on one drag each; the
    // release then owes two end-drags.
    MoveTo({520, 500});
    EXPECT_EQ(Take(), (Events{"below:down", "below:drag", "below:drag"}));
    Up({520, 500});
    Events e = Take();
    EXPECT_EQ(std::count(e.begin(), e.end(), "below:enddrag"), 2);
    EXPECT_TRUE(overlay->dragedComponents.empty());
}

TEST_F(ClickableReverseTest, SwitchingTheOverlayOffEndsAPendingPress) {
    Down({500, 500});
    // Drops the "down" entry, so the next comparison sees only what disabling the overlay sends:
    // an "up" with no click.
    Take();
    overlay->SetEnabled(false);
    EXPECT_EQ(Take(), (Events{"below:up"}));
}

TEST_F(ClickableReverseTest, AButtonUnderTheOverlayIsClicked) {
    auto* rt = Element("button", {1500, 900}, {200, 100});
    auto* button = rt->gameObject().AddComponent<engine::Button>();
    // The button was added after the overlay and would take the touch directly; this puts the
    // overlay back on top.
    overlay->transform().SetAsLastSibling();
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    Down({1500, 900});
    Up({1500, 900});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
