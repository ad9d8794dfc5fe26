#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiFixture.h"
#include "ui/SceneLoading.h"

namespace {
using engine::GameObject;

// A scene of the loaders' own, so a load is seen without the game's scenes.
constexpr const char* kTarget = "LoaderTarget";
const bool kTargetRegistered = [] {
    engine::SceneManager::Register(kTarget, 41, [](engine::Scene) { GameObject::Create("Loaded"); });
    return true;
}();

class SceneLoadingTest : public UiTest {
protected:
    std::string Active() { return engine::SceneManager::Instance().GetActiveScene().Name(); }
    void PressEscape() {
        engine::Input::SetKey(engine::KeyCode::Escape, true);
        Frames(1);
        engine::Input::SetKey(engine::KeyCode::Escape, false);
        Frames(1);
    }
};

struct TipsCase {
    const char* name;
    std::vector<std::string> tips;
    float menuAfter;  // seconds from the start of the sequence
};

// The sequence: 1 s, a tip every 2 s over a bar filling 1/(tips x 20) every 0.1 s, 2 s more, the
// menu. Without consent it waits for the start button; a stored consent starts it at once. An
// empty tip list is logged and goes on to the menu after the closing wait, with a finite bar.
TEST_F(SceneLoadingTest, TheTipsRunOnceConsentIsGivenAndEndInTheMenu) {
    const TipsCase cases[] = {{"three tips", {"one", "two", "three"}, 9}, {"no tips", {}, 3}};
    for (const TipsCase& c : cases) {
        for (bool consent : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (consent ? ", consent stored" : ", no consent"));
            engine::PlayerPrefs::SetInt(AssetsLoadingScript::kConsentKey, consent ? 1 : 0);
            GameObject* o = GameObject::Create("Loading");
            auto* loading = o->AddComponent<AssetsLoadingScript>();
            loading->Instructions = c.tips;
            loading->ShowText.Reset(o->AddComponent<engine::Text>());
            GameObject* barObject = GameObject::Create("Bar");
            auto* bar = barObject->AddComponent<engine::Image>();
            bar->SetFillAmount(0.5f);
            loading->FillBar.Reset(bar);
            int menus = 0;
            loading->LoadMenu = [&menus] { ++menus; };
            Frames(1);
            if (!consent) {
                Seconds(5);
                EXPECT_FALSE(loading->Started());
                EXPECT_EQ(loading->ShowText->GetText(), "");
                loading->StartDisclaimer();
            }
            EXPECT_TRUE(loading->Started());
            Seconds(1.05f);
            EXPECT_NEAR(bar->FillAmount(), 0, 1e-6) << "the bar starts empty";
            if (!c.tips.empty()) {
                EXPECT_EQ(loading->ShowText->GetText(), "one");
                EXPECT_FLOAT_EQ(loading->incrementvalue, 1.0f / 60);
                Seconds(2);
                EXPECT_EQ(loading->ShowText->GetText(), "two");
                EXPECT_NEAR(bar->FillAmount(), 20.0f / 60, 0.02f);
            }
            Seconds(c.menuAfter - 1.05f - (c.tips.empty() ? 0 : 2) - 0.1f);
            EXPECT_EQ(menus, 0);
            Seconds(0.2f);
            EXPECT_EQ(menus, 1);
            EXPECT_TRUE(std::isfinite(bar->FillAmount()));
            EXPECT_LE(bar->FillAmount(), 1.0f);
            if (c.tips.empty()) {
                EXPECT_TRUE(Logged(engine::LogLevel::Warning, "no tips"));
            }
            Seconds(3);
            EXPECT_EQ(menus, 1) << "the menu is loaded once";
            engine::DestroyImmediate(o);
            engine::DestroyImmediate(barObject);
        }
    }
}

// The slider shows 0.1 at the start of a load and the panel stays up while it loads; the new
// scene then replaces the loader's. A name no scene has is logged and leaves the loader idle.
TEST_F(SceneLoadingTest, TheAsyncLoaderShowsItsPanelAndProgress) {
    GameObject* o = GameObject::Create("Loader");
    auto* loader = o->AddComponent<AsyncSceneLoader>();
    auto* slider = GameObject::Create("Slider")->AddComponent<engine::Slider>();
    loader->m_Slider.Reset(slider);
    GameObject* panel = GameObject::Create("Panel");
    panel->SetActive(false);
    loader->m_Panel.Reset(panel);

    loader->LoadScene("NoSuchScene");
    Frames(1);
    EXPECT_NEAR(slider->Value(), 0.1f, 1e-6);
    EXPECT_TRUE(panel->ActiveSelf());
    Seconds(0.6f);
    EXPECT_FALSE(loader->loading);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "NoSuchScene"));

    loader->LoadScene(kTarget);
    EXPECT_TRUE(loader->loading);
    Seconds(0.4f);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_NE(Active(), kTarget);
    Seconds(0.3f);
    EXPECT_EQ(Active(), kTarget);
    EXPECT_NE(GameObject::Find("Loaded"), nullptr);
}

// The delayed load: through the loader when set (the menu state is left alone), else at once
// with a menu state other than None handed over.
TEST_F(SceneLoadingTest, TheDelayedLoadGoesThroughTheLoaderOrHandsTheMenuStateOver) {
    GameObject* o = GameObject::Create("Controller");
    auto* controller = o->AddComponent<LoadSceneController>();
    auto* loader = o->AddComponent<AsyncSceneLoader>();
    controller->Loader.Reset(loader);
    controller->MenuState = Constants::MenuState::Levels;
    controller->Delay = 0.5f;
    controller->Load();
    Seconds(0.4f);
    EXPECT_FALSE(loader->loading);
    Seconds(0.2f);
    EXPECT_TRUE(loader->loading);
    EXPECT_EQ(MApplication::MenuState, Constants::MenuState::None);
    loader->StopAllCoroutines();

    controller->Loader = {};
    controller->SceneToLoad = Constants::Scenes::PerformanceDetecting;
    controller->Delay = 0;
    EXPECT_STREQ(Constants::SceneName(controller->SceneToLoad), "PerformanceDetecting");
    controller->Load();
    Frames(1);
    EXPECT_EQ(MApplication::MenuState, Constants::MenuState::Levels);
}

// Only the most recently enabled back button answers the back key, once per press; when it goes,
// the one before answers again.
TEST_F(SceneLoadingTest, TheBackKeyClicksOnlyTheLastBackButton) {
    int clicks[2] = {0, 0};
    GameObject* objects[2];
    for (int i = 0; i < 2; ++i) {
        objects[i] = GameObject::Create("Back" + std::to_string(i));
        auto* button = objects[i]->AddComponent<engine::Button>();
        objects[i]->AddComponent<BackButton>();
        button->OnClick().AddListener(*button, [&clicks, i] { ++clicks[i]; });
    }
    // The second closes itself when clicked: the first must wait for the next press.
    GameObject* second = objects[1];
    objects[1]->GetComponent<engine::Button>()->OnClick().AddListener(*objects[1], [second] { second->SetActive(false); });
    Frames(1);
    EXPECT_EQ(BackButton::Buttons().size(), 2u);
    PressEscape();
    EXPECT_EQ(clicks[0], 0);
    EXPECT_EQ(clicks[1], 1);
    EXPECT_EQ(BackButton::Buttons().size(), 1u);
    PressEscape();
    EXPECT_EQ(clicks[0], 1);
    EXPECT_EQ(clicks[1], 1);
}

// The process-wide holder starts at level 1 with no menu state, and keeps the screen awake.
TEST_F(SceneLoadingTest, TheApplicationHolderKeepsTheScreenAwake) {
    EXPECT_EQ(MApplication::CurrentLevel, 1);
    EXPECT_EQ(MApplication::MenuState, Constants::MenuState::None);
    MApplication::instance();
    EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::kNeverSleep);
}

}  // namespace
