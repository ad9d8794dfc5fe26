// The danger overlay: shown once however often it is asked, pulsing between its alphas in game
// time, and a missing panel reported.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/ui/UiFixture.h"
#include "ui/DangerIndicator.h"

namespace {
using engine::GameObject;

class DangerIndicatorTest : public UiTest {
protected:
    DangerIndicator* Build(bool withImage = true) {
        GameObject* holder = engine::CreateUIObject("Danger");
        holder->SetActive(false);
        panel = engine::CreateUIObject("Overlay");
        if (withImage) image = panel->AddComponent<engine::Image>(), image->SetColor({1, 0, 0, 1});
        auto* danger = holder->AddComponent<DangerIndicator>();
        danger->Panel = panel;
        danger->Duration = 1;
        holder->SetActive(true);
        return danger;
    }
    GameObject* panel = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(DangerIndicatorTest, StartsHiddenAndShowsOnceWhenActivatedTwice) {
    DangerIndicator* danger = Build();
    EXPECT_EQ(DangerIndicator::Instance(), danger);
    EXPECT_FALSE(danger->IsActive);
    EXPECT_FALSE(panel->ActiveSelf());
    danger->Activate();
    danger->Activate();
    EXPECT_TRUE(panel->ActiveSelf());
    danger->Deactivate();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(danger->IsActive);
}

// From full it fades to MinAlpha over Duration seconds and back over as many; at half the time
// scale the same pulse takes twice as long.
TEST_F(DangerIndicatorTest, PulsesFromFullToMinAndBackEveryTwoDurations) {
    DangerIndicator* danger = Build();
    danger->Activate();
    Frames(1);  // at full: it turns to fading
    Seconds(0.5f);
    EXPECT_NEAR(image->GetColor().a, 0.5f, 0.05f);
    Seconds(0.5f);
    EXPECT_NEAR(image->GetColor().a, 0.0f, 0.05f);
    Seconds(1.0f);
    EXPECT_NEAR(image->GetColor().a, 1.0f, 0.05f);
    engine::Time::SetTimeScale(0.5f);
    Seconds(1.0f);
    EXPECT_NEAR(image->GetColor().a, 0.5f, 0.05f);
    engine::Time::SetTimeScale(1);
}

TEST_F(DangerIndicatorTest, APanelWithoutAnImageIsReported) {
    DangerIndicator* danger = Build(false);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "Set panel for danger indicator and check that panel have component 'Image'"));
    danger->Activate();
    Frames(3);  // nothing to fade, nothing breaks
    EXPECT_TRUE(panel->ActiveSelf());
}

}  // namespace
