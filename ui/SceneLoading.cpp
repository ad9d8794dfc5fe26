/*
 * Moves the game between scenes, runs the first loading screen and routes the Escape key to a back
 * button. Waits are coroutines or named messages: Invoke and InvokeRepeating find their methods by
 * string through the Messages tables, so those names must match the table entries. Menu state
 * passes between scenes in statics of MApplication, and the back buttons share one static list
 * ordered by when they were enabled.
 */
#include "ui/SceneLoading.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/persist/PlayerPrefs.h"

const char* Constants::SceneName(Scenes scene) {
    switch (scene) {
        case Scenes::Menu: return "Menu";
        case Scenes::Game: return "Game";
        case Scenes::PerformanceDetecting: return "PerformanceDetecting";
    }
    // A value outside the enumerators falls back to the menu.
    return "Menu";
}

MApplication& MApplication::instance() {
    static MApplication application;
    // The screen never dims while the game runs (the setting belongs to the current World).
    engine::Screen::SetSleepTimeout(engine::Screen::kNeverSleep);
    return application;
}

void AsyncSceneLoader::LoadScene(std::string scene) {
    // Set before the coroutine starts, so loading already reads true during the start wait.
    loading = true;
    progress = 0;
    if (engine::GameObject* panel = m_Panel.Get()) panel->SetActive(true);
    StartCoroutine(Load(std::move(scene)));
}

engine::Routine AsyncSceneLoader::Load(std::string scene) {
    co_await engine::WaitForSeconds{kStartWait};
    operation_ = engine::SceneManager::Instance().LoadSceneAsync(scene);
    // No operation means the load never began, so the flag and the panel are put back and the
    // player stays in the current scene.
    if (!operation_) {
        engine::Log::Error("AsyncSceneLoader: no scene named \"" + scene + "\"; staying here");
        loading = false;
        if (engine::GameObject* panel = m_Panel.Get()) panel->SetActive(false);
        co_return;
    }
    while (!operation_->IsDone()) {
        progress = operation_->Progress();
        co_await engine::WaitForEndOfFrame{};
    }
    operation_.reset();
    if (engine::GameObject* panel = m_Panel.Get()) panel->SetActive(false);
    loading = false;
}

void AsyncSceneLoader::Update() {
    if (engine::Slider* slider = m_Slider.Get()) slider->SetValue(progress + 0.1f);
}

const engine::MessageTable* LoadSceneController::Messages() const {
    static const auto table = engine::MessageTable::Of<LoadSceneController>({{"DelayLoad", &LoadSceneController::DelayLoad}},
                                                                           Behaviour::Messages());
    return &table;
}

void LoadSceneController::Load() { Invoke("DelayLoad", Delay); }

void LoadSceneController::DelayLoad() {
    if (AsyncSceneLoader* loader = Loader.Get()) {
        loader->LoadScene(Constants::SceneName(SceneToLoad));
        return;
    }
    // None leaves MApplication::MenuState untouched. The state is written before LoadScene so that
    // it is in place when the new scene starts.
    if (MenuState != Constants::MenuState::None) MApplication::MenuState = MenuState;
    engine::SceneManager::Instance().LoadScene(Constants::SceneName(SceneToLoad));
}

const engine::MessageTable* AssetsLoadingScript::Messages() const {
    static const auto table = engine::MessageTable::Of<AssetsLoadingScript>({{"IncrementFill", &AssetsLoadingScript::IncrementFill}},
                                                                           Behaviour::Messages());
    return &table;
}

void AssetsLoadingScript::Start() {
    // Without a stored consent of 1 nothing starts here; the sequence then waits for a
    // StartDisclaimer call.
    if (engine::PlayerPrefs::GetInt(kConsentKey, 0) == 1) StartDisclaimer();
}

void AssetsLoadingScript::StartDisclaimer() {
    if (started_) return;  // the start button and a stored consent start one sequence
    started_ = true;
    StartCoroutine(Sequence());
}

engine::Routine AssetsLoadingScript::Sequence() {
    co_await engine::WaitForSeconds{kFirstWait};
    if (engine::Image* bar = FillBar.Get()) bar->SetFillAmount(0);
    // Without tips the bar fills over the one closing wait instead of dividing by zero.
    if (Instructions.empty()) engine::Log::Warning("AssetsLoadingScript: no tips to show; the menu follows the closing wait");
    // Each tip lasts 2 s at 0.1 s a step, about 20 steps. With 4 tips each step adds 1/80, so the
    // bar fills in about 8 s and stays full through the closing wait.
    const float steps = kTipSeconds / kFillStep;
    incrementvalue = 1.0f / (std::max<size_t>(Instructions.size(), 1) * steps);
    // Tips and bar run side by side on separate timers; ShowTips ends both by cancelling the
    // repeating fill.
    StartCoroutine(ShowTips());
    InvokeRepeating("IncrementFill", kFillStep, kFillStep);
}

void AssetsLoadingScript::IncrementFill() {
    if (engine::Image* bar = FillBar.Get()) bar->SetFillAmount(std::min(1.0f, bar->FillAmount() + incrementvalue));
}

engine::Routine AssetsLoadingScript::ShowTips() {
    while (i < static_cast<int>(Instructions.size())) {
        if (engine::Text* text = ShowText.Get()) text->SetText(Instructions[i]);
        ++i;
        co_await engine::WaitForSeconds{kTipSeconds};
    }
    co_await engine::WaitForSeconds{kTipSeconds};
    CancelInvoke("IncrementFill");
    if (LoadMenu) LoadMenu();
    else engine::SceneManager::Instance().LoadScene(kMenuSceneIndex);
}

engine::Button* BackButton::GetButton() {
    if (!_button) _button.Reset(GetComponent<engine::Button>());
    return _button.Get();
}

void BackButton::OnEnable() {
    engine::Button* button = GetButton();
    if (!button) return;
    auto same = [button](const engine::Ref<engine::Button>& b) { return b.Get() == button; };
    // Added at the back, and only if absent, so one button never holds two places in the order.
    if (std::none_of(s_Buttons.begin(), s_Buttons.end(), same)) s_Buttons.emplace_back(button);
}

void BackButton::OnDisable() {
    engine::Button* button = _button.Get();
    // Removes the button wherever it stands, not just at the back, and drops references whose
    // button is gone; a dead last entry would otherwise block the key for the rest.
    std::erase_if(s_Buttons, [button](const engine::Ref<engine::Button>& b) { return !b || b.Get() == button; });
}

void BackButton::Update() {
    engine::Button* button = GetButton();
    if (!button || !engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    // One press, one click: a click that closes this panel must not make the one below answer
    // the same press later in the frame.
    const long long frame = engine::Time::FrameCount();
    // Just the last entry may answer. The frame is recorded before Click, because the click itself
    // can disable this button and make another one last.
    if (answeredFrame_ == frame || s_Buttons.empty() || s_Buttons.back().Get() != button) return;
    answeredFrame_ = frame;
    button->Click();
}
