#include <string>

#include "character/CharacterStat.h"
#include "character/StatBar.h"
#include "character/StatText.h"
#include "character/WorldStatBar.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;
using engine::Log;
using engine::LogLevel;

namespace {

class StatDisplayTest : public testing_support::WorldTest {
protected:
    // A bar: slider with a fill image, and a blinking child with an animator and an image.
    struct Bar {
        StatBar* bar;
        engine::Slider* slider;
        engine::Image* fill;
        engine::Animator* blinker;
        engine::Image* blinkImage;
    };
    Bar MakeBar(bool setColor) {
        engine::World::Current().HoldActivation();
        GameObject* go = engine::CreateUIObject("HealthBar");
        auto* slider = go->AddComponent<engine::Slider>();
        GameObject* fillObject = engine::CreateUIObject("Fill", &go->transform());
        auto* fill = fillObject->AddComponent<engine::Image>();
        slider->SetFillRect(fillObject->GetComponent<engine::RectTransform>());
        GameObject* blink = engine::CreateUIObject("Blink", &go->transform());
        auto* blinker = blink->AddComponent<engine::Animator>(engine::AnimatorController::FromJson(
            R"({"parameters":[{"name":"Blink","type":"trigger"}],"layers":[{"states":[{"name":"Idle","length":1}]}]})", "Test/Blink"));
        auto* blinkImage = blink->AddComponent<engine::Image>();
        auto* bar = go->AddComponent<StatBar>();
        bar->DoSetColor = setColor;
        bar->BarColor = {0.2f, 0.4f, 0.6f, 1};
        engine::World::Current().ReleaseActivation();
        return {bar, slider, fill, blinker, blinkImage};
    }
};

}  // namespace

TEST_F(StatDisplayTest, StatBarFillsTheSliderByTheStatShare) {
    Bar b = MakeBar(false);
    b.bar->fillAmountPercent = 0.8f;
    CharacterStat health("Health", 200);
    health.StatDisplay = b.bar;
    health.Setup(50, 200);
    EXPECT_FLOAT_EQ(0.25f, b.bar->dx);
    EXPECT_FLOAT_EQ(0.2f, b.slider->Value());
    health.Change(500);
    EXPECT_FLOAT_EQ(1, b.bar->dx);
    EXPECT_FLOAT_EQ(0.8f, b.slider->Value());
}

TEST_F(StatDisplayTest, StatBarColoursItsFillAndBlinksOnChanges) {
    Bar b = MakeBar(true);
    EXPECT_EQ(b.fill, b.bar->fillImage.Get());
    EXPECT_TRUE(b.fill->GetColor().Equals({0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(b.blinker, b.bar->BlinkingAnimator.Get());
    EXPECT_EQ(b.blinkImage, b.bar->blinkingImage.Get());

    CharacterStat health("Health", 100);
    health.StatDisplay = b.bar;
    health.SetAmount(-10);  // no notification, no blink
    EXPECT_FALSE(b.blinker->GetBool("Blink"));
    health.Change(-10);
    EXPECT_TRUE(b.blinker->GetBool("Blink"));
    EXPECT_TRUE(b.blinkImage->GetColor().Equals({0.2f, 0.4f, 0.6f, 0}));  // the bar's colour, transparent

    b.blinker->ResetTrigger("Blink");
    b.bar->BlinkRed();
    EXPECT_TRUE(b.blinker->GetBool("Blink"));
    EXPECT_TRUE(b.blinkImage->GetColor().Equals({1, 0, 0, 0}));
    EXPECT_EQ(0, Log::Count(LogLevel::Error));
}

TEST_F(StatDisplayTest, AHiddenStatBarBlinksOnceWhenItIsShownAgain) {
    Bar b = MakeBar(false);
    b.bar->SetEnabled(false);
    b.bar->Blink({0, 1, 0, 1});
    EXPECT_TRUE(b.bar->delayedBlink);
    EXPECT_FALSE(b.blinker->GetBool("Blink"));
    b.bar->SetEnabled(true);
    EXPECT_FALSE(b.bar->delayedBlink);
    EXPECT_TRUE(b.blinker->GetBool("Blink"));
}

TEST_F(StatDisplayTest, MissingBarPartsAreLoggedAndTheBarDoesNothing) {
    engine::World::Current().HoldActivation();
    GameObject* go = engine::CreateUIObject("Bare");
    auto* bar = go->AddComponent<StatBar>();
    bar->DoSetColor = true;
    engine::World::Current().ReleaseActivation();
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Can't find Slider"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Can't set the color because fillRect is null"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Can't find blinkingAnimator"));
    EXPECT_FALSE(bar->Enabled());

    CharacterStat health("Health", 100);
    health.StatDisplay = bar;
    health.Setup();
    health.Change(-20);  // neither a slider nor a blinker to drive
    EXPECT_FLOAT_EQ(80, bar->current);

    Log::Clear();
    engine::World::Current().HoldActivation();
    GameObject* other = engine::CreateUIObject("NoFillImage");
    auto* slider = other->AddComponent<engine::Slider>();
    slider->SetFillRect(engine::CreateUIObject("Fill", &other->transform())->GetComponent<engine::RectTransform>());
    engine::CreateUIObject("Blink", &other->transform())->AddComponent<engine::Animator>();
    other->AddComponent<StatBar>()->DoSetColor = true;
    engine::World::Current().ReleaseActivation();
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Can't set the color because can't find Image"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Can't find blinkingImage"));
}

TEST_F(StatDisplayTest, StatTextShowsWholeNumbers) {
    GameObject* go = engine::CreateUIObject("HealthText");
    auto* label = go->AddComponent<engine::Text>();
    auto* text = go->AddComponent<StatText>();
    CharacterStat health("Health", 100);
    health.StatDisplay = text;
    struct Case {
        float value;
        const char* shown;
    } cases[] = {{55, "55"}, {54.4f, "54"}, {54.5f, "55"}, {0.2f, "0"}, {100, "100"}};
    for (const Case& c : cases) {
        health.Set(c.value);
        EXPECT_EQ(c.shown, label->GetText()) << c.value;
    }
}

TEST_F(StatDisplayTest, StatTextWithoutALabelLogsAndSwitchesOff) {
    auto* text = engine::CreateUIObject("NoLabel")->AddComponent<StatText>();
    text->SetCurrent(5);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Can't find Text"));
    EXPECT_FALSE(text->Enabled());
}

TEST_F(StatDisplayTest, WorldStatBarShowsOnlyBetweenEmptyAndFullAndFacesTheCamera) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    cameraObject->AddComponent<engine::Camera>();
    cameraObject->transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));

    GameObject* root = GameObject::Create("HealthBar3D");
    GameObject* front = GameObject::Create("Front", &root->transform());
    GameObject* label = engine::CreateUIObject("Label", &front->transform());
    auto* text = label->AddComponent<engine::Text>();
    auto* bar = root->AddComponent<WorldStatBar>();
    bar->SpriteFrontTrf = &front->transform();
    Frames(1);  // Start takes the camera, the text and the children
    ASSERT_EQ(&cameraObject->transform(), bar->CamTrf.Get());
    EXPECT_EQ(text, bar->TextMesh.Get());
    EXPECT_EQ(2u, bar->Children.size());  // every object below, not the bar's own

    CharacterStat health("Health", 100);
    health.StatDisplay = bar;
    health.Setup();
    EXPECT_FALSE(front->ActiveSelf());
    EXPECT_FALSE(label->ActiveSelf());

    health.Set(55);
    EXPECT_TRUE(front->ActiveSelf());
    EXPECT_TRUE(label->ActiveSelf());
    EXPECT_EQ("55/100", text->GetText());
    EXPECT_FLOAT_EQ(0.55f, front->transform().LocalScale().x);
    EXPECT_FLOAT_EQ(1, front->transform().LocalScale().y);
    EXPECT_NEAR(90, root->transform().EulerAngles().y, 1e-3);

    health.Set(0);
    EXPECT_FALSE(front->ActiveSelf());
}
