#pragma once
#include <functional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/LevelInfo.h"
#include "ui/MenuPanelManager.h"

// One level of the list: its number, the stars earned, locked until the level before it is won.
class LevelButtonController : public engine::Behaviour {
public:
    using LevelSelected = std::function<void(int level)>;
    std::vector<engine::Ref<engine::GameObject>> Stars;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Button> Button;
    // Shown over a locked level (may be absent).
    engine::Ref<engine::GameObject> Lock;

    void Init(LevelSelected levelSelected, LevelInfo levelInfo, int level);
    void SelectLevel();
    int Level() const { return _level; }

private:
    LevelSelected _levelSelected;
    int _level = 0;
    LevelInfo _levelInfo;
};

// The numbered level list: a button per level from the template; a chosen level becomes the
// current one and the game loads behind the loading panel and an interstitial.
class LevelSelectManager : public engine::Behaviour {
public:
    static constexpr float kLoadDelay = 0.5f;
    engine::Ref<MenuPanelManager> PanelManager;
    engine::Ref<engine::Animator> LoadingPanel;
    engine::Ref<LevelButtonController> LevelButtonPrefab;
    int LevelsCount = 0;
    // Where the buttons go; the manager's own object when unset. The manager itself stays on an
    // object that the loading panel leaves active, so the level still loads once the list closes.
    engine::Ref<engine::Transform> List;

    void Awake() override;
    void SelectLevel(int level);
    void LoadLevel();
    const engine::MessageTable* Messages() const override;
};

// Opens the menu on the level list when the scene before asked for it, once.
class MenuPreSetter : public engine::Behaviour {
public:
    engine::Ref<MenuPanelManager> PanelManager;
    engine::Ref<engine::Animator> LevelsPanel;
    void Awake() override;
};

// The win panel's stars: hidden when made, the first n shown on a win.
class WinnerStarsController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Stars;
    void Awake() override;
    void SetStarts(int starsCount);
};
