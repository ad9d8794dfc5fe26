/*
 * Drives one slider at a time on the test canvas, through its setters and through injected
 * touches, and checks the value it settles on. Setter calls are replayed as ordered steps, because
 * each one is clamped against the range in force at that moment. The other tests follow a change
 * outwards to listeners, to the anchors or fill amount of the attached graphics, and back from a
 * press or drag on the track.
 */
#include "engine/ui/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "tests/engine/ui/UiTest.h"

namespace {

using engine::Slider;
using engine::Vector2;

class SliderTest : public ui_test::UiTest {
protected:
    Slider* MakeSlider() { return Box("slider", {0, 0}, {200, 20})->gameObject().AddComponent<Slider>(); }
};

TEST_F(SliderTest, TheOrderOfSettingRangeAndValueMatters) {
    using Step = std::function<void(Slider&)>;
    auto min = [](float v) { return Step([v](Slider& s) { s.SetMinValue(v); }); };
    auto max = [](float v) { return Step([v](Slider& s) { s.SetMaxValue(v); }); };
    auto value = [](float v) { return Step([v](Slider& s) { s.SetValue(v); }); };
    auto whole = [](bool w) { return Step([w](Slider& s) { s.SetWholeNumbers(w); }); };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        float expected;
    };
    // The clamped result replaces the requested value. With max(100), value(80), max(60), max(100)
    // the slider holds 80, then 60, and stays at 60 because the 80 is no longer kept.
    const Case cases[] = {
        {"value before the range: clamped to the default maximum 1", {value(50), max(100)}, 1},
        {"range before the value", {max(100), value(50)}, 50},
        {"raising the minimum pulls the value up", {max(100), value(20), min(30)}, 30},
        {"lowering the maximum pulls it down", {max(100), value(80), max(60)}, 60},
        {"widening again does not restore it", {max(100), value(80), max(60), max(100)}, 60},
        {"whole numbers round (half to even)", {max(10), value(2.5f), whole(true)}, 2},
        {"whole numbers round a value set later", {max(10), whole(true), value(3.6f)}, 4},
        {"below the minimum", {min(-5), value(-9)}, -5},
        {"minimum above the maximum: the minimum wins", {value(0.5f), min(3)}, 3},
    };
    // A fresh slider per case starts from the default range, so no case inherits limits from the
    // one before.
    for (const Case& c : cases) {
        Slider* s = MakeSlider();
        for (auto& step : c.steps) step(*s);
        EXPECT_FLOAT_EQ(s->Value(), c.expected) << c.what;
        engine::DestroyImmediate(&s->gameObject());
    }
}

TEST_F(SliderTest, ListenersHearEveryRealChangeIncludingThoseFromTheRange) {
    Slider* s = MakeSlider();
    s->SetMaxValue(10);
    std::vector<float> heard;
    s->OnValueChanged().AddListener([&](float v) { heard.push_back(v); });
    s->SetValue(8);
    s->SetValue(8);          // no change
    s->SetMaxValue(5);       // clamps to 5
    s->SetValueWithoutNotify(2);
    s->SetNormalizedValue(1);
    s->SetValue(std::nanf(""));  // refused
    // The second 5 is heard because the silent 2 came in between: normalized 1 on the range 0..5
    // is 5, which differs from 2.
    EXPECT_EQ(heard, (std::vector<float>{8, 5, 5}));
    EXPECT_FLOAT_EQ(s->Value(), 5);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "not a number"));
}

TEST_F(SliderTest, FillAndHandleFollowTheValue) {
    Slider* s = MakeSlider();
    auto* fill = Box("fill", {0, 0}, {0, 0}, &s->transform());
    auto* handle = Box("handle", {0, 0}, {10, 10}, &s->transform());
    s->SetFillRect(fill);
    s->SetHandleRect(handle);
    s->SetMaxValue(4);
    s->SetValue(1);
    // 1 on the range 0..4 is a quarter of the track, so the fill ends and the handle starts at x
    // anchor 0.25.
    EXPECT_EQ(fill->AnchorMax(), Vector2(0.25f, 1));
    EXPECT_EQ(handle->AnchorMin(), Vector2(0.25f, 0));

    // A Filled image shows the value through its fill amount: 3 of 4 gives 0.75.
    fill->gameObject().GetComponent<engine::Image>()->SetType(engine::Image::Type::Filled);
    s->SetValue(3);
    EXPECT_FLOAT_EQ(fill->gameObject().GetComponent<engine::Image>()->FillAmount(), 0.75f);
}

TEST_F(SliderTest, PressingAndDraggingAlongTheTrackSetsTheValue) {
    Slider* s = MakeSlider();  // x 300..500
    s->SetMaxValue(100);
    Down({350, 300});
    // (350 - 300) / 200 is 0.25 of the track, hence 25 of 100; three pixels more add 1.5.
    EXPECT_FLOAT_EQ(s->Value(), 25);
    MoveTo({353, 300});  // no drag threshold for sliders
    EXPECT_FLOAT_EQ(s->Value(), 26.5f);
    MoveTo({900, 300});
    EXPECT_FLOAT_EQ(s->Value(), 100);
    Up({900, 300});
    s->SetInteractable(false);
    // x 300 is the left end and would mean 0, so a value still at 100 shows the tap was ignored.
    Tap({300, 300});
    EXPECT_FLOAT_EQ(s->Value(), 100);
}

}  // namespace
