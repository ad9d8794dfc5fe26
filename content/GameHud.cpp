#include "content/GameHud.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "content/AbilityButtons.h"
#include "content/ItemsSetup.h"
#include "ui/CounterDisplays.h"
#include "ui/Dialogs.h"
#include "ui/InGameLogManager.h"
#include "ui/UIGame.h"

namespace content {
using engine::GameObject;
using engine::Vector2;

namespace {

// A rectangle anchored at a corner of its parent (anchor and pivot the same point).
engine::RectTransform* Place(GameObject& o, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rect = o.GetComponent<engine::RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(anchor);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

engine::Text* Label(GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size, const char* text) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    Place(*o, anchor, position, size);
    auto* label = o->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(28);
    return label;
}

engine::Button* ButtonWith(GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size, const char* text) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    Place(*o, anchor, position, size);
    o->AddComponent<engine::Image>()->SetColor({0.15f, 0.15f, 0.2f, 0.85f});
    auto* button = o->AddComponent<engine::Button>();
    Label(*o, "Label", {0.5f, 0.5f}, {0, 0}, size, text);
    return button;
}

void Counter(GameObject& hud, const char* name, float y, PlayerInfoType type, const char* prefix) {
    engine::Text* text = Label(hud, name, {0, 1}, {20, y}, {300, 40}, "");
    auto* display = text->gameObject().AddComponent<PlayerIntInfoDisplay>();
    display->InfoType = type;
    display->m_Prefix = prefix;
    display->TextLink.Reset(text);
}

}  // namespace

void BuildGameHud(GameObject& uiRoot) {
    GameObject* hud = engine::CreateUIObject("HUD", &uiRoot.transform());
    auto* canvas = hud->AddComponent<engine::Canvas>();
    canvas->SetScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
    canvas->SetReferenceResolution({1920, 1080});
    UIGame* ui = uiRoot.GetComponent<UIGame>();

    Counter(*hud, "Money", -20, PlayerInfoType::Money, "$ ");
    Counter(*hud, "Gems", -64, PlayerInfoType::Gems, "Gems ");

    // The message feed: notices appear under the counters.
    GameObject* feed = engine::CreateUIObject("MessageFeed", &hud->transform());
    Place(*feed, {0, 1}, {20, -120}, {600, 300});
    GameObject* start = engine::CreateUIObject("StartPosition", &feed->transform());
    Place(*start, {0, 1}, {0, 0}, {600, 40});
    // The notice template lives in the asset space: the pool copies it.
    GameObject* sampleObject = GameObject::CreateAsset("MessageSample");
    sampleObject->AddComponent<engine::RectTransform>();
    Place(*sampleObject,
          {0, 1}, {0, 0}, {600, 40});
    auto* sample = sampleObject->AddComponent<engine::Text>();
    sample->SetFontSize(28);
    auto* log = feed->AddComponent<InGameLogManager>();
    log->TextSample.Reset(sample);
    log->InGameLogPanel.Reset(feed);
    log->StartTextPosition.Reset(start->GetComponent<engine::RectTransform>());
    log->StartedShowTime = 0.6f;
    log->MessageLifeTime = 3.0f;

    // Pause: the button opens the panel; the panel's button resumes.
    GameObject* panel = engine::CreateUIObject("PausePanel", &hud->transform());
    auto* panelRect = panel->GetComponent<engine::RectTransform>();
    panelRect->SetAnchors({0, 0}, {1, 1});
    panelRect->SetSizeDelta({0, 0});
    panel->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0.6f});
    Label(*panel, "Title", {0.5f, 0.5f}, {0, 120}, {400, 60}, "PAUSED");
    engine::Button* resume = ButtonWith(*panel, "ResumeButton", {0.5f, 0.5f}, {0, 0}, {320, 80}, "Resume");
    engine::Button* pause = ButtonWith(*hud, "PauseButton", {1, 1}, {-20, -20}, {90, 90}, "II");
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
    }

    BuildPowerUpStatus(*hud);
    BuildAbilityButtons(*hud);

    // The shared yes/no dialog.
    GameObject* yesNo = engine::CreateUIObject("YesNo", &hud->transform());
    Place(*yesNo, {0.5f, 0.5f}, {0, 0}, {700, 360});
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
