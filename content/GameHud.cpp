#include "content/GameHud.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "content/AbilityButtons.h"
#include "content/FeedNoticeDrift.h"
#include "content/RadioPanel.h"
#include "content/SettingsPanels.h"
#include "content/ShopScreen.h"
#include "content/SortedCanvas.h"
#include "content/AdOffers.h"
#include "content/DailyCalendar.h"
#include "content/StatBars.h"
#include "content/HudBanner.h"
#include "content/HudStyle.h"
#include "content/ItemsSetup.h"
#include "ui/CounterDisplays.h"
#include "ui/Dialogs.h"
#include "ui/InGameLogManager.h"
#include "ui/UIEffects.h"
#include "ui/UIGame.h"

namespace content {
using engine::GameObject;
using engine::Vector2;
using hud::ButtonWith;
using hud::Label;
using hud::Place;

namespace {

// An icon and its number, in a row from the top-left corner.
void Counter(GameObject& hud, const char* name, float y, PlayerInfoType type, const char* icon, const char* prefix) {
    GameObject* badge = engine::CreateUIObject((std::string(name) + "Icon").c_str(), &hud.transform());
    Place(*badge, {0, 1}, {24, y}, {52, 52});
    hud::Icon(*badge, icon, 0);
    engine::Text* text = Label(hud, name, {0, 1}, {88, y}, {320, 52}, "", 34, engine::TextAnchor::MiddleLeft);
    auto* display = text->gameObject().AddComponent<PlayerIntInfoDisplay>();
    display->InfoType = type;
    display->m_Prefix = prefix;
    display->TextLink.Reset(text);
}

// Above every other HUD canvas (the weapon bar, the controls), so nothing under it takes a click.
constexpr int kPausePanelOrder = 10, kDialogOrder = 20;

// A bright band sweeping across the graphic every few seconds (on real time, so also while paused).
void Shine(GameObject& o) {
    auto* shine = o.AddComponent<UIColorShine>();
    shine->shineWidth = 0.18f;
    shine->shineEmission = 0.45f;
    auto* sweep = o.AddComponent<ShineAnimation>();
    // Across in 0.7 s from just off one side to just off the other, then a rest until 3 s.
    sweep->animCurve = engine::AnimationCurve({engine::Keyframe(0, -0.4f, 2.8f, 2.8f), engine::Keyframe(0.7f, 1.56f, 2.8f, 0),
                                               engine::Keyframe(3, 1.56f, 0, 0)});
    sweep->animCurve.postWrapMode = engine::WrapMode::Loop;
}

}  // namespace

void BuildGameHud(GameObject& uiRoot) {
    GameObject* hud = engine::CreateUIObject("HUD", &uiRoot.transform());
    hud::ScaleCanvas(*hud->AddComponent<engine::Canvas>());
    UIGame* ui = uiRoot.GetComponent<UIGame>();

    Counter(*hud, "Money", -24, PlayerInfoType::Money, "Coin", "$ ");
    Counter(*hud, "Gems", -86, PlayerInfoType::Gems, "Gem", "");

    // The message feed: notices appear under the health and stamina bars (those end 234 units
    // below the top), right of the mini-map under them (24 .. 234 units from the left).
    GameObject* feed = engine::CreateUIObject("MessageFeed", &hud->transform());
    Place(*feed, {0, 1}, {258, -256}, {600, 300});
    GameObject* start = engine::CreateUIObject("StartPosition", &feed->transform());
    Place(*start, {0, 1}, {0, 0}, {600, 40});
    // The notice template lives in the asset space: the pool copies it.
    GameObject* sampleObject = GameObject::CreateAsset("MessageSample");
    sampleObject->AddComponent<engine::RectTransform>();
    Place(*sampleObject, {0, 1}, {0, 0}, {600, 40});
    auto* sample = sampleObject->AddComponent<engine::Text>();
    hud::Readable(*sample, 30, engine::TextAnchor::MiddleLeft);
    sampleObject->AddComponent<FeedNoticeDrift>();
    auto* log = feed->AddComponent<InGameLogManager>();
    log->TextSample.Reset(sample);
    log->InGameLogPanel.Reset(feed);
    log->StartTextPosition.Reset(start->GetComponent<engine::RectTransform>());
    log->StartedShowTime = 0.6f;
    log->MessageLifeTime = 3.0f;

    // Pause: the button (or the pause key) opens the panel; the panel resumes or leaves for the menu.
    GameObject* panel = engine::CreateUIObject("PausePanel", &hud->transform());
    auto* panelRect = panel->GetComponent<engine::RectTransform>();
    panelRect->SetAnchors({0, 0}, {1, 1});
    panelRect->SetSizeDelta({0, 0});
    panel->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.6f});
    OnTop(*panel, kPausePanelOrder);
    // The card rises into place while fading in each time the panel opens.
    GameObject* card = engine::CreateUIObject("PauseCard", &panel->transform());
    Place(*card, {0.5f, 0.5f}, {0, -30}, {480, 640});
    card->AddComponent<engine::Image>()->SetColor({0.06f, 0.07f, 0.1f, 0.92f});
    card->AddComponent<engine::CanvasGroup>();
    Label(*card, "Title", {0.5f, 0.5f}, {0, 200}, {440, 70}, "PAUSED", 52)->SetFontStyle(engine::Text::FontStyle::Bold);
    // A bar under the title slowly cycling through the HUD's accent colours.
    GameObject* accent = engine::CreateUIObject("AccentBar", &card->transform());
    Place(*accent, {0.5f, 0.5f}, {0, 152}, {340, 8});
    accent->AddComponent<engine::Image>();
    auto* cycle = accent->AddComponent<UIGradient>();
    cycle->m_Gradient.SetKeys({{{0.2f, 0.6f, 1, 1}, 0}, {{0.6f, 0.3f, 1, 1}, 0.5f}, {{1, 0.5f, 0.2f, 1}, 1}}, {{1, 0}, {1, 1}});
    cycle->animCurve = engine::AnimationCurve({engine::Keyframe(0, 0, 0, 0), engine::Keyframe(2, 1, 0, 0), engine::Keyframe(4, 0, 0, 0)});
    cycle->animCurve.postWrapMode = engine::WrapMode::Loop;
    // The way on stands out; the way out is plainer.
    engine::Button* resume = ButtonWith(*card, "ResumeButton", {0.5f, 0.5f}, {0, 70}, {360, 90}, "Resume", {0.16f, 0.42f, 0.8f, 1});
    engine::Button* menu = ButtonWith(*card, "MenuButton", {0.5f, 0.5f}, {0, -170}, {360, 90}, "Main Menu", {0.24f, 0.26f, 0.32f, 1});
    auto* present = card->AddComponent<Game::UI::PresentationUIComponent>();
    auto rise = std::make_shared<Game::UI::PresentationConfig>();
    rise->config.alphaCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    rise->config.animationSpeed = 3;
    rise->config.axis = Game::UI::MoveAxis::Y;
    rise->config.deltaPosition = -60;
    present->m_Config = rise;
    GameObject* pauseObject = engine::CreateUIObject("PauseButton", &hud->transform());
    Place(*pauseObject, {1, 1}, {-24, -24}, {100, 100});
    pauseObject->AddComponent<engine::Image>()->SetColor(hud::kBox);
    auto* pause = pauseObject->AddComponent<engine::Button>();
    hud::Icon(*pauseObject, "Pause", 18);
    Shine(*pauseObject);
    // Settings sits between the way on and the way out; its panels open over the pause panel.
    BuildSettingsPanels(*panel, *card, {0, -50});
    BuildShopScreen(*hud, *card);
    panel->SetActive(false);
    if (ui) {
        ui->PauseGamePanel.Reset(panel);
        engine::Ref<UIGame> root(ui);
        pause->OnClick().AddListener(*ui, [root] {
            if (root) root->PauseGame();
        });
        resume->OnClick().AddListener(*ui, [root] {
            if (root) root->ResumeGame();
        });
        menu->OnClick().AddListener(*ui, [root] {
            if (root) root->ExitInMenu();
        });
    }

    BuildPowerUpStatus(*hud);
    BuildAbilityButtons(*hud);
    BuildStatBars(*hud);
    BuildRadioPanel(*hud);
    BuildAdOffers(*hud);
    BuildHudBanner(*hud);
    BuildDailyCalendar(*hud);

    // The shared yes/no dialog.
    GameObject* yesNo = engine::CreateUIObject("YesNo", &hud->transform());
    Place(*yesNo, {0.5f, 0.5f}, {0, 0}, {700, 360});
    OnTop(*yesNo, kDialogOrder);
    auto* dialog = yesNo->AddComponent<UniversalYesNoPanel>();
    GameObject* content = engine::CreateUIObject("Content", &yesNo->transform());
    Place(*content, {0.5f, 0.5f}, {0, 0}, {700, 360});
    content->AddComponent<engine::Image>()->SetColor({0.1f, 0.1f, 0.12f, 0.95f});
    GameObject* header = engine::CreateUIObject("Header", &content->transform());
    Place(*header, {0.5f, 1}, {0, 0}, {700, 70});
    dialog->Content.Reset(content);
    dialog->HeaderContent.Reset(header);
    dialog->HeaderText.Reset(Label(*header, "HeaderText", {0.5f, 0.5f}, {0, 0}, {680, 60}, ""));
    dialog->MessageText.Reset(Label(*content, "MessageText", {0.5f, 0.5f}, {0, 30}, {680, 120}, ""));
    engine::Button* yes = ButtonWith(*content, "Yes", {0.5f, 0}, {-150, 30}, {240, 80}, "Yes");
    engine::Button* no = ButtonWith(*content, "No", {0.5f, 0}, {150, 30}, {240, 80}, "No");
    dialog->YesButton.Reset(yes);
    dialog->m_MasterBackground.Reset(yes->GetComponent<engine::Image>());
    dialog->m_SlaveBackground.Reset(no->GetComponent<engine::Image>());
    engine::Ref<UniversalYesNoPanel> d(dialog);
    yes->OnClick().AddListener(*dialog, [d] {
        if (d) d->YesClick();
    });
    no->OnClick().AddListener(*dialog, [d] {
        if (d) d->NoClick();
    });
    content->SetActive(false);

    // The shared tooltip.
    GameObject* tooltip = engine::CreateUIObject("Tooltip", &hud->transform());
    Place(*tooltip, {0.5f, 0.5f}, {0, 0}, {360, 120});
    auto* descriptor = tooltip->AddComponent<UIDescriptor>();
    GameObject* box = engine::CreateUIObject("Box", &tooltip->transform());
    Place(*box, {0.5f, 0.5f}, {0, 0}, {360, 120});
    box->AddComponent<engine::Image>()->SetColor({0.05f, 0.05f, 0.05f, 0.9f});
    descriptor->Container.Reset(box);
    descriptor->DescriptionText.Reset(Label(*box, "Text", {0.5f, 0.5f}, {0, 0}, {340, 100}, ""));
    box->SetActive(false);
}

}  // namespace content
