#include <gtest/gtest.h>

#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "tests/ui/UiFixture.h"
#include "ui/Dialogs.h"

namespace {
using engine::Vector2;
using engine::Vector3;

// A 200 x 100 tooltip and an 80 x 40 button on a 1920 x 1080 screen.
class Tooltip : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Screen::SetResolution(1920, 1080);
        auto* object = engine::GameObject::Create("Descriptor");
        object->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 100});
        tooltip = object->AddComponent<UIDescriptor>();
        box = engine::GameObject::Create("Container", &object->transform());
        tooltip->Container.Reset(box);
        box->SetActive(false);
        auto* buttonObject = engine::GameObject::Create("Button");
        button = buttonObject->AddComponent<engine::RectTransform>();
        button->SetSizeDelta({80, 40});
    }
    UIDescriptor* tooltip = nullptr;
    engine::GameObject* box = nullptr;
    engine::RectTransform* button = nullptr;
};

// The tooltip goes to the side of the button facing the screen's middle, moved by half its size
// plus half the button's on each axis; the lower-left halves include the middle itself.
TEST_F(Tooltip, PlacedTowardTheMiddleOfTheScreenBesideItsTarget) {
    struct Case {
        const char* label;
        Vector3 at;
        Vector3 placed;
    } cases[] = {
        {"top right: below and left", {1700, 900, 0}, {1560, 830, 0}},
        {"bottom left: above and right", {200, 100, 0}, {340, 170, 0}},
        {"top left", {200, 900, 0}, {340, 830, 0}},
        {"bottom right", {1700, 100, 0}, {1560, 170, 0}},
        {"the middle counts as bottom left", {960, 540, 0}, {1100, 610, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        button->transform().SetPosition(k.at);
        tooltip->ShowInfo(*button, "Faster reload", 2);
        EXPECT_TRUE(box->ActiveSelf());
        EXPECT_LT(Vector3::Distance(tooltip->transform().Position(), k.placed), 1e-3f);
    }
}

// The hide timer runs on real time: a paused game still loses its tooltip.
TEST_F(Tooltip, HidesAfterItsSecondsOfRealTimeAlsoWhilePaused) {
    engine::Time::SetTimeScale(0);
    tooltip->ShowInfo(*button, "Faster reload", 1);
    Seconds(0.8f);
    EXPECT_TRUE(box->ActiveSelf());
    Seconds(0.4f);
    EXPECT_FALSE(box->ActiveSelf());
    engine::Time::SetTimeScale(1);
}

}  // namespace
