/*
 * Builds the start-up screen from code and ties together the start button, the tips script and the
 * facade. The button's click starts the script, the script runs the tips and the bar, and its end
 * calls LoadMenu, which loads the menu or releases a load the facade is holding. The facade in
 * turn asks a callback set here whether it must wait for the tips, so LoadMenu clears that
 * callback before going on.
 */
#include "content/LoadingScreen.h"

#include "content/HudStyle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "services/Quillora.h"
#include "ui/SceneLoading.h"

namespace content {
using engine::GameObject;

namespace {
// Enter presses the start button, as on the menu.
class StartOnEnter : public engine::Behaviour {
public:
    engine::Ref<engine::Button> Start;
    void Update() override {
        engine::Button* button = Start.Get();
        // Enter counts just while the button is visible, so once the sequence has hidden it a
        // second press cannot start it again.
        if (button && button->gameObject().ActiveInHierarchy() && engine::Input::GetKeyDown(engine::KeyCode::Return)) button->Click();
    }
};

// The facade holds the scene after the start-up until its start-up allows; the tips ending first
// release that held load rather than loading the menu beside it. Once begun the tips are shown to
// the end, each for its time: the start-up allowing the menu meanwhile waits for them.
void LoadMenu() {
    Quillora* facade = Quillora::Instance();
    // Dropped first, or the release below could still be told to wait for tips that have already
    // ended.
    if (facade) facade->MenuReleaseWait = {};
    if (facade && facade->MenuLoadHeld()) {
        facade->setMainmenuScene("AssetsLoadingScript");
        return;
    }
    engine::SceneManager::Instance().LoadScene(facade ? facade->MainMenuSceneName : std::string("Menu"));
}
}  // namespace

void BuildFirstLoadingScreen() {
    MApplication::instance();
    GameObject* screen = engine::CreateUIObject("LoadingUI");
    hud::ScaleCanvas(*screen->AddComponent<engine::Canvas>());
    GameObject* back = engine::CreateUIObject("Background", &screen->transform());
    auto* rect = back->GetComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    back->AddComponent<engine::Image>()->SetColor({0.04f, 0.05f, 0.09f, 1});
    hud::Label(*screen, "Title", {0.5f, 1}, {0, -200}, {1400, 120}, "OPEN CITY", 96)->SetFontStyle(engine::Text::FontStyle::Bold);

    auto* loading = screen->AddComponent<AssetsLoadingScript>();
    loading->Instructions = {"Tip: jump into any car you find and drive it away.", "Tip: quests pay coins, gems and experience.",
                             "Tip: spend your coins on weapons and clothes in the shop."};
    loading->ShowText.Reset(hud::Label(*screen, "Tip", {0.5f, 0.5f}, {0, -40}, {1500, 80}, "", 40));
    loading->LoadMenu = &LoadMenu;
    if (Quillora* facade = Quillora::Instance()) {
        // A reference is captured instead of a raw pointer because the facade keeps this callback:
        // once the screen is destroyed it tests false and the wait ends.
        engine::Ref<AssetsLoadingScript> tips(loading);
        facade->MenuReleaseWait = [tips] { return tips && tips->Started(); };
    }
    GameObject* bar = engine::CreateUIObject("Bar", &screen->transform());
    hud::Place(*bar, {0.5f, 0}, {0, 160}, {1000, 36});
    bar->AddComponent<engine::Image>()->SetColor({0.15f, 0.16f, 0.2f, 1});
    GameObject* fill = engine::CreateUIObject("Fill", &bar->transform());
    // Leaves a border of 4 units around the fill: 1000 - 992 = 8 and 36 - 28 = 8, half on each
    // side.
    hud::Place(*fill, {0.5f, 0.5f}, {0, 0}, {992, 28});
    auto* fillImage = fill->AddComponent<engine::Image>();
    fillImage->SetColor(hud::kAccent);
    // A Filled image is cut by its fill amount, so the bar grows without resizing the rectangle.
    fillImage->SetType(engine::Image::Type::Filled);
    fillImage->SetFillMethod(engine::Image::FillMethod::Horizontal);
    fillImage->SetFillAmount(0);
    loading->FillBar.Reset(fillImage);

    // The consent screen's start: gone once the sequence runs.
    engine::Button* start = hud::ButtonWith(*screen, "StartButton", {0.5f, 0.5f}, {0, 120}, {420, 120}, "START", {0.16f, 0.55f, 0.25f, 1});
    engine::Ref<AssetsLoadingScript> loadingRef(loading);
    engine::Ref<GameObject> startRef(&start->gameObject());
    start->OnClick().AddListener(*loading, [loadingRef, startRef] {
        if (loadingRef) loadingRef->StartDisclaimer();
        if (startRef) startRef->SetActive(false);
    });
    screen->AddComponent<StartOnEnter>()->Start.Reset(start);
    // Stored consent, where a missing key reads as 0, hides the button at once, which also stops
    // Enter from clicking it.
    if (engine::PlayerPrefs::GetInt(AssetsLoadingScript::kConsentKey, 0) == 1) start->gameObject().SetActive(false);
}

}  // namespace content
