#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Messages.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

// The scenes a loader names and the panel the menu opens on. The scene values are not build
// indices: a scene is loaded by the enumerator's name.
struct Constants {
    enum class Scenes { Menu = 0, Game = 1, PerformanceDetecting = 2 };
    enum class MenuState { None = 0, Levels = 1 };
    static const char* SceneName(Scenes scene);
};

// What travels from one scene to the next: the level picked in the level select and the panel the
// menu is to open on. Never saved. Made on first request, which also keeps the screen awake.
struct MApplication {
    static inline int CurrentLevel = 1;
    static inline Constants::MenuState MenuState = Constants::MenuState::None;
    static MApplication& instance();
    // Put back by engine::ProcessState::Reset (tests), with the rest of the process.
    static inline const bool kResets = engine::ProcessState::OnReset([] {
        CurrentLevel = 1;
        MenuState = Constants::MenuState::None;
    });
};

// Loads a scene in the background behind its panel; the slider shows the progress from 0.1 on,
// so it never starts empty.
class AsyncSceneLoader : public engine::Behaviour {
public:
    static constexpr float kStartWait = 0.5f;
    engine::Ref<engine::Slider> m_Slider;
    engine::Ref<engine::GameObject> m_Panel;
    float progress = 0;
    bool loading = false;

    void LoadScene(std::string scene);
    void Update() override;

private:
    engine::Routine Load(std::string scene);
    std::shared_ptr<engine::AsyncOperation> operation_;
};

// A button's scene load after a delay: through the loader when there is one, else at once, handing
// a menu state other than None to the menu.
class LoadSceneController : public engine::Behaviour {
public:
    Constants::Scenes SceneToLoad = Constants::Scenes::Menu;
    Constants::MenuState MenuState = Constants::MenuState::None;
    engine::Ref<AsyncSceneLoader> Loader;
    float Delay = 0;

    void Load();
    void DelayLoad();
    const engine::MessageTable* Messages() const override;
};

// The first loading screen: once consent is given (the "ConsentAccepted" preference, or the start
// button), a tip every 2 s over a filling bar, then the menu.
class AssetsLoadingScript : public engine::Behaviour {
public:
    static constexpr const char* kConsentKey = "ConsentAccepted";
    static constexpr float kFirstWait = 1, kTipSeconds = 2, kFillStep = 0.1f;
    static constexpr int kMenuSceneIndex = 1;
    std::vector<std::string> Instructions;
    engine::Ref<engine::Text> ShowText;
    engine::Ref<engine::Image> FillBar;
    int i = 0;
    float incrementvalue = 0;
    // Loads the menu; the scene wiring may route it (by default build index 1 is loaded).
    std::function<void()> LoadMenu;

    void Start() override;
    void StartDisclaimer();
    bool Started() const { return started_; }
    void IncrementFill();
    const engine::MessageTable* Messages() const override;

private:
    engine::Routine Sequence();
    engine::Routine ShowTips();
    bool started_ = false;
};

// The device back key (Escape) clicks the most recently enabled back button only; when its panel
// closes, the one enabled before it answers again.
class BackButton : public engine::Behaviour {
public:
    engine::Button* GetButton();
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static const std::vector<engine::Ref<engine::Button>>& Buttons() { return s_Buttons; }

private:
    engine::Ref<engine::Button> _button;
    static inline std::vector<engine::Ref<engine::Button>> s_Buttons;
    static inline long long answeredFrame_ = -1;
    static inline const bool kResets = engine::ProcessState::OnReset([] {
        s_Buttons.clear();
        answeredFrame_ = -1;
    });
};
