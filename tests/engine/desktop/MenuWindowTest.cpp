// The main menu through the real window at several sizes: its buttons and totals are drawn inside
// their rectangles, inside the window and clear of each other; the mouse opens the level list,
// whose buttons and earned stars are drawn in their places too, and its Back button closes it again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "framework/LevelsProfile.h"
#include "engine/ui/Text.h"
#include "tests/engine/desktop/HudWindow.h"

namespace {
using namespace engine;
using namespace desktop_test;

class MenuWindowTest : public ::testing::TestWithParam<std::pair<int, int>>, protected HudWindow {
protected:
    void Open(int width, int height) {
        const std::string data = "desktop-menu-" + std::to_string(width) + "-data";
        Application::SetPersistentDataPath(testing::TempDir() + data);
        content::SkipFirstStartCheck();  // a later start: the menu stays, not the device check
        LevelsProfile::SetLevelInfo(1, LevelInfo{2, true});  // level 1 won with two stars
        LevelsProfile::SetLevelInfo(2, LevelInfo{0, true});
        HudWindow::Open(width, height, data, content::kMenuScene);
    }
    static GameObject& Element(const std::string& path) {
        Transform* t = GameObject::Find("MainMenuUI")->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    // Drawn (at least `fill` of its rectangle, a label's letters less), inside its own rectangle and
    // the window, over none of the others.
    void ExpectLaidOut(const std::vector<std::string>& paths, int width, int height, float fill = 0.5f) {
        std::vector<Rect> rects;
        for (const std::string& path : paths) {
            GameObject& o = Element(path);
            const Rect r = WorldRect(*o.GetComponent<RectTransform>());
            int count = 0;
            const Rect drawn = DrawnArea(o, r, count);
            const bool label = o.GetComponent<Text>() != nullptr;
            EXPECT_GT(count, r.width * r.height * (label ? 0.02f : fill)) << path << " is drawn";
            ExpectInside(drawn, r, path);
            EXPECT_GE(r.XMin(), 0) << path;
            EXPECT_GE(r.YMin(), 0) << path;
            EXPECT_LE(r.XMax(), width) << path;
            EXPECT_LE(r.YMax(), height) << path;
            for (size_t i = 0; i < rects.size(); ++i) EXPECT_FALSE(r.Overlaps(rects[i])) << path << " overlaps " << paths[i];
            rects.push_back(r);
        }
    }
    void ClickAt(const std::string& path) {
        const Rect r = WorldRect(*Element(path).GetComponent<RectTransform>());
        const int x = static_cast<int>(r.Center().x), y = height_ - 1 - static_cast<int>(r.Center().y);
        PushMouse(true, x, y);
        ASSERT_TRUE(app_->RunFrames(1));
        PushMouse(false, x, y);
        ASSERT_TRUE(app_->RunFrames(2));
    }
};

TEST_P(MenuWindowTest, TheMenuAndItsLevelListAreDrawnInTheirPlaces) {
    const auto [width, height] = GetParam();
    Open(width, height);
    ASSERT_TRUE(Element("Home").ActiveInHierarchy());
    ExpectLaidOut({"Home/PlayButton", "Home/OpenWorldMode", "Home/ZombieMode", "Home/DinosaurMode", "Home/StoryButton",
                   "Home/LevelsButton", "Home/MoreGames", "Home/Privacy", "Home/RateUs", "Home/Quit", "Home/TotalCoins",
                   "Home/TotalGems", "Home/Title"},
                  width, height);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    EXPECT_TRUE(app_->ReadPixels().WritePng(testing::TempDir() + "menu-" + size + ".png"));

    ClickAt("Home/LevelsButton");
    ASSERT_TRUE(Element("LevelsPanel").ActiveInHierarchy());
    EXPECT_FALSE(Element("Home").ActiveInHierarchy());
    std::vector<std::string> levels;
    for (int level = 1; level <= 6; ++level) levels.push_back("LevelsPanel/List/Level" + std::to_string(level));
    levels.push_back("LevelsPanel/Back");
    levels.push_back("LevelsPanel/Title");
    ExpectLaidOut(levels, width, height);
    ExpectLaidOut({"LevelsPanel/List/Level1/Star1", "LevelsPanel/List/Level1/Star2"}, width, height, 0.25f);  // five points
    EXPECT_FALSE(Element("LevelsPanel/List/Level1/Star3").ActiveSelf());
    EXPECT_TRUE(app_->ReadPixels().WritePng(testing::TempDir() + "levels-" + size + ".png"));

    ClickAt("LevelsPanel/Back");
    EXPECT_TRUE(Element("Home").ActiveInHierarchy());
    EXPECT_FALSE(Element("LevelsPanel").ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuWindowTest, ::testing::Values(std::pair{800, 600}, std::pair{1280, 720}, std::pair{2340, 1080}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
