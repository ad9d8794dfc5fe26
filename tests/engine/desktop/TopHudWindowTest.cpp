// The top of the HUD through the real window, in the drawn font: each badge's title fits left of
// its count, and the quest's lines stand clear of the pieces round them, from the narrowest
// window to a phone's wide screen.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/HudTopRow.h"
#include "content/QuestHud.h"
#include "engine/core/Time.h"
#include "engine/desktop/Font.h"
#include "engine/play/UiElements.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "tests/engine/desktop/HudWindow.h"
#include "ui/SimpleCountView.h"
#include "ui/UIEffects.h"
#include "weapons/Pickups.h"

namespace {
using namespace engine;
using namespace desktop_test;

class TopHudWindowTest : public ::testing::TestWithParam<std::pair<int, int>>, protected HudWindow {
protected:
    void SetUp() override {
        const auto [width, height] = GetParam();
        Open(width, height, "desktop-top-hud-data");
        ASSERT_TRUE(font_.Load(DesktopOptions{}.fontPath));
    }
    // The width the window draws the label's text at, its rim included, in screen pixels.
    float DrawnWidth(Text& label) {
        const float scale = label.GetCanvas()->ScaleFactor();
        const Font::Atlas* atlas = font_.AtlasFor(static_cast<int>(std::lround(label.FontSize() * scale)));
        if (!atlas) return 0;
        float rim = 0;
        if (auto* outline = label.GetComponent<Outline>()) rim = 2 * std::max(1.0f, std::round(std::abs(outline->effectDistance.x) * scale));
        return font_.Measure(*atlas, label.DisplayedText()) + rim;
    }
    Font font_;
};

TEST_P(TopHudWindowTest, EachBadgesTitleFitsLeftOfItsCount) {
    for (const char* badge : {"HUD/Badges/Quests/Holder", "HUD/Badges/Achievements/Holder", "HUD/Badges/Upgrades/Holder"}) {
        SCOPED_TRACE(badge);
        GameObject* holder = play::FindElement(badge);
        ASSERT_NE(holder, nullptr);
        Transform* titleObject = holder->transform().Find("Title");
        Transform* dotObject = holder->transform().Find("Dot");
        ASSERT_TRUE(titleObject && dotObject);
        Text* title = titleObject->GetComponent<Text>();
        ASSERT_NE(title, nullptr);
        const Rect box = WorldRect(*holder->GetComponent<RectTransform>());
        const Rect titleRect = WorldRect(*titleObject->GetComponent<RectTransform>());
        const Rect dot = WorldRect(*dotObject->GetComponent<RectTransform>());
        EXPECT_LE(DrawnWidth(*title), titleRect.width) << "'" << title->GetText() << "' runs out of its place";
        EXPECT_FALSE(titleRect.Overlaps(dot)) << "the count's dot covers the title";
        EXPECT_GE(titleRect.XMin(), box.XMin());
        EXPECT_LE(dot.XMax(), box.XMax());
    }
    EXPECT_EQ(content::TopRowOverlaps(), std::vector<std::string>{});
}

TEST_P(TopHudWindowTest, TheQuestLinesStandClearOfTheTopOfTheHudAndDrawInsideTheirPlace) {
    const auto [width, height] = GetParam();
    // The longest task (wrapped in two at the narrowest) with a count under it, and a running
    // countdown; the lines' own updates would clear them.
    GameObject* task = play::FindElement(content::kQuestTaskLine);
    GameObject* countdown = play::FindElement(content::kQuestCountdown);
    ASSERT_TRUE(task && countdown);
    task->GetComponent<content::QuestTaskLine>()->SetEnabled(false);
    countdown->GetComponent<content::QuestCountdownLine>()->SetEnabled(false);
    task->GetComponent<Text>()->SetText("Street run: Run to the far crossing before time is up\nItem collected 0/3");
    task->GetComponent<Text>()->SetEnabled(true);
    countdown->GetComponent<Text>()->SetText("04:59");
    countdown->GetComponent<Text>()->SetEnabled(true);
    ASSERT_TRUE(app_->RunFrames(1));
    // The world stands still and the HUD's own motion rests, so only the line changes the frame.
    Time::SetTimeScale(0);
    for (PickUp* pickup : FindObjectsOfType<PickUp>()) pickup->SetEnabled(false);
    for (SimpleCountView* badge : FindObjectsOfType<SimpleCountView>()) badge->SetEnabled(false);
    if (GameObject* pause = GameObject::Find("PauseButton")) pause->GetComponent<ShineAnimation>()->SetEnabled(false);
    if (GameObject* pause = GameObject::Find("PauseButton")) pause->GetComponent<UIColorShine>()->SetEnabled(false);

    EXPECT_EQ(content::QuestLineOverlaps(), std::vector<std::string>{});
    // Every neighbour against the lines, shown or not (the video offer and the badges come and go).
    for (const char* line : {content::kQuestTaskLine, content::kQuestCountdown}) {
        const std::optional<Rect> r = play::ElementRect(line);
        ASSERT_TRUE(r) << line;
        EXPECT_TRUE(r->XMin() >= 0 && r->XMax() <= width && r->YMin() >= 0 && r->YMax() <= height) << line << " reaches off the screen";
        for (const std::string& piece : content::kQuestLineNeighbours)
            if (const std::optional<Rect> p = play::ElementRect(piece)) {
                EXPECT_FALSE(r->Overlaps(*p)) << line << " covers " << piece;
            }
    }
    EXPECT_FALSE(play::ElementRect(content::kQuestTaskLine)->Overlaps(*play::ElementRect(content::kQuestCountdown)));
    // The long task wraps inside its place rather than running over the pieces round it.
    const Rect place = *play::ElementRect(content::kQuestTaskLine);
    int count = 0;
    const Rect drawn = DrawnArea(*task, place, count, 60);
    EXPECT_GT(count, 0) << "the task line is drawn";
    ExpectInside(drawn, place, content::kQuestTaskLine);
    EXPECT_TRUE(app_->ReadPixels().WritePng(testing::TempDir() + "top-hud-" + std::to_string(width) + "x" + std::to_string(height) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TopHudWindowTest,
                         ::testing::Values(std::pair{800, 600}, std::pair{960, 540}, std::pair{1280, 720}, std::pair{1920, 1080},
                                           std::pair{2340, 1080}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
