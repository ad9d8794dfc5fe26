/*
 * Builds the settings and credits pages of the pause menu in code and connects their controls to
 * the sound, quality, auto-aim and traffic components. BuildSettingsPanels makes each page with
 * Card, fills it row by row, and adds a PauseSubPanels to the pause panel, which keeps at most one
 * of the pause card, settings and credits visible. A moved slider or pressed button reaches its
 * manager through a listener added in its row. The auto-aim switch instead finds its own toggle in
 * Awake and takes the current setting each time it is enabled.
 */
#include "content/SettingsPanels.h"

#include <cmath>
#include <string>

#include "city/TrafficSlider.h"
#include "content/HudStyle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/QualityManager.h"
#include "framework/RadioManager.h"
#include "framework/SoundManager.h"
#include "weapons/TargetManager.h"

namespace content {
using engine::GameObject;
using engine::Vector2;
using hud::ButtonWith;
using hud::Label;
using hud::Place;

namespace {

// Over the pause panel's own card, under the yes/no dialog and the waiting notice.
constexpr int kSettingsOrder = 12;
constexpr engine::Color kCardColour{0.06f, 0.07f, 0.1f, 0.95f};
constexpr engine::Color kTrack{0.2f, 0.22f, 0.27f, 1};
// Shared by the rows so that labels and controls line up in columns; both are measured from the
// middle of the card, so they do not depend on its width.
constexpr float kLabelX = -400, kControlX = -230;

// A full-screen page with its card in the middle; returns the card.
GameObject* Card(GameObject& parent, const char* name, const char* title, Vector2 size) {
    GameObject* panel = engine::CreateUIObject(name, &parent.transform());
    auto* rect = panel->GetComponent<engine::RectTransform>();
    // Anchors at opposite corners with a zero size delta make the page exactly as large as its
    // parent, and keep it so when the parent is resized.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* canvas = panel->AddComponent<engine::Canvas>();
    // Without the override the canvas would take its order from the parent canvas and
    // kSettingsOrder would have no effect.
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kSettingsOrder);
    GameObject* card = engine::CreateUIObject("Card", &panel->transform());
    Place(*card, {0.5f, 0.5f}, {0, 0}, size);
    card->AddComponent<engine::Image>()->SetColor(kCardColour);
    // The title sits 60 below the top edge, whatever the height: for the settings card of 860 that
    // is y = 860 / 2 - 60 = 370, with a text width of 1200 - 40 = 1160.
    Label(*card, "Title", {0.5f, 0.5f}, {0, size.y / 2 - 60}, {size.x - 40, 70}, title, 52)->SetFontStyle(engine::Text::FontStyle::Bold);
    // The caller gets the inner card to put rows on; the page that has to be shown or hidden is
    // the card's parent.
    return card;
}

void RowLabel(GameObject& card, const char* name, float y, const char* text) {
    Label(card, name, {0.5f, 0.5f}, {kLabelX, y}, {300, 70}, text, 36, engine::TextAnchor::MiddleLeft);
}

// A box that shows a check mark while on.
engine::Toggle* Switch(GameObject& card, const char* name, Vector2 position) {
    GameObject* o = engine::CreateUIObject(name, &card.transform());
    Place(*o, {0.5f, 0.5f}, position, {76, 76});
    o->AddComponent<engine::Image>()->SetColor(kTrack);
    auto* toggle = o->AddComponent<engine::Toggle>();
    GameObject* check = engine::CreateUIObject("Check", &o->transform());
    Place(*check, {0.5f, 0.5f}, {0, 0}, {48, 48});
    auto* mark = check->AddComponent<engine::Image>();
    mark->SetColor(hud::kAccent);
    // The mark lies over the middle of the box, so it is kept from catching the pointer itself.
    mark->SetRaycastTarget(false);
    toggle->SetCheckGraphic(mark);
    return toggle;
}

// A track with a fill up to the value and a handle at it; pressing or dragging along it sets it.
engine::Slider* Track(GameObject& card, const char* name, Vector2 position, float width) {
    GameObject* o = engine::CreateUIObject(name, &card.transform());
    Place(*o, {0.5f, 0.5f}, position, {width, 36});
    o->AddComponent<engine::Image>()->SetColor(kTrack);
    auto* slider = o->AddComponent<engine::Slider>();
    GameObject* fill = engine::CreateUIObject("Fill", &o->transform());
    auto* fillRect = fill->GetComponent<engine::RectTransform>();
    fillRect->SetPivot({0.5f, 0.5f});
    // The size delta is zero so that the fill's extent comes from its anchors alone; a fixed size
    // here would be added to it at every value.
    fillRect->SetSizeDelta({0, 0});
    fill->AddComponent<engine::Image>()->SetColor(hud::kAccent);
    GameObject* handle = engine::CreateUIObject("Handle", &o->transform());
    auto* handleRect = handle->GetComponent<engine::RectTransform>();
    handleRect->SetPivot({0.5f, 0.5f});
    handleRect->SetSizeDelta({34, 24});
    handle->AddComponent<engine::Image>()->SetColor({0.95f, 0.95f, 0.92f, 1});
    // The slider is given both parts only after they have their pivot and size.
    slider->SetFillRect(fillRect);
    slider->SetHandleRect(handleRect);
    return slider;
}

// Builds one volume row; the prefix keeps its object names apart, so "Music" gives MusicLabel,
// MusicToggle and MusicSlider. The same type goes to the toggle's binder, the slider's controller
// and the listener, and these must agree or the row would act on two different volumes.
void SoundRow(GameObject& card, const char* prefix, const char* text, float y, SoundManager::SoundType type) {
    RowLabel(card, (std::string(prefix) + "Label").c_str(), y, text);
    engine::Toggle* toggle = Switch(card, (std::string(prefix) + "Toggle").c_str(), {kControlX, y});
    engine::Slider* slider = Track(card, (std::string(prefix) + "Slider").c_str(), {150, y}, 560);
    auto* binder = toggle->gameObject().AddComponent<SoundButtonToggle>();
    binder->Type = type;
    binder->ValueSlider.Reset(slider);
    slider->gameObject().AddComponent<SoundSliderController>()->SoundType = type;
    // The slider sets the volume as it moves; the toggle follows it through the manager's lists.
    slider->OnValueChanged().AddListener(*slider, [type](float v) { SoundManager::instance().SetValueByType(v, type); });
}

void QualityRow(GameObject& card, float y) {
    RowLabel(card, "QualityLabel", y, "Quality");
    const std::pair<QualityLvls, const char*> steps[] = {
        {QualityLvls::Low, "Low"}, {QualityLvls::Mid, "Mid"}, {QualityLvls::High, "High"}, {QualityLvls::Ultra, "Ultra"}};
    // Four buttons of width 180 start at x = -230 + 60 = -170 and step by 196, giving -170, 26,
    // 222 and 418 with gaps of 16. A fifth step would land at 614, beyond the card's half width of
    // 600.
    float x = kControlX + 60;
    for (const auto& [level, text] : steps) {
        engine::Button* button = ButtonWith(card, (std::string("Quality") + text).c_str(), {0.5f, 0.5f}, {x, y}, {180, 80}, text, kTrack);
        GameObject* mark = engine::CreateUIObject("Selected", &button->transform());
        Place(*mark, {0.5f, 0}, {0, 6}, {150, 10});
        mark->AddComponent<engine::Image>()->SetColor(hud::kAccent);
        auto* quality = button->gameObject().AddComponent<QualityButton>();
        quality->QualityLvl = level;
        // The bar under the button is handed to its QualityButton as the state object, so the row
        // itself does not track which level is chosen.
        quality->OnStateObject.Reset(mark);
        // The listener holds a Ref and tests it, not a bare pointer, so a click does nothing once
        // the component can no longer be reached. The distance, traffic and page listeners do
        // likewise.
        engine::Ref<QualityButton> q(quality);
        button->OnClick().AddListener(*quality, [q] {
            if (q) q->SetQualityLvl();
        });
        x += 196;
    }
}

// The draw distance in metres beside its slider.
class DistanceText : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> text;
    void LateUpdate() override {
        // The text is written anew in each LateUpdate, so it also follows a value that was set
        // without a change event. Truncation drops the fraction: 149.9 shows as "149 m".
        if (slider && text) text->SetText(std::to_string(static_cast<int>(std::trunc(slider->Value()))) + " m");
    }
};

void DistanceRow(GameObject& card, float y) {
    RowLabel(card, "DrawDistanceLabel", y, "Draw distance");
    engine::Slider* slider = Track(card, "DrawDistance", {120, y}, 500);
    engine::Text* value = Label(card, "DrawDistanceValue", {0.5f, 0.5f}, {470, y}, {160, 60}, "", 32);
    // The label starts out empty and gets its first text from this component, which sits on the
    // slider's object and so runs only while the settings page is active.
    auto* shown = slider->gameObject().AddComponent<DistanceText>();
    shown->slider.Reset(slider);
    shown->text.Reset(value);
    auto* quality = slider->gameObject().AddComponent<QualitySlider>();
    quality->slider.Reset(slider);
    engine::Ref<QualitySlider> q(quality);
    slider->OnValueChanged().AddListener(*quality, [q](float v) {
        if (q) q->ChangeValue(v);
    });
}

// The traffic density: the vehicle and pedestrian limits together.
void TrafficRow(GameObject& card, float y) {
    RowLabel(card, "TrafficLabel", y, "Traffic");
    engine::Slider* slider = Track(card, "TrafficDensity", {120, y}, 500);
    auto* density = slider->gameObject().AddComponent<TrafficSlider>();
    engine::Ref<TrafficSlider> d(density);
    slider->OnValueChanged().AddListener(*density, [d](float v) {
        if (d) d->ChangeDensity(v);
    });
}

void AutoAimRow(GameObject& card, float y) {
    RowLabel(card, "AutoAimLabel", y, "Auto-aim");
    engine::Toggle* toggle = Switch(card, "AutoAimToggle", {kControlX, y});
    // No listener is added here: AutoAimSwitch looks for the Toggle on its own object, so it has
    // to be added to the object that Switch returned.
    toggle->gameObject().AddComponent<AutoAimSwitch>();
}

// The credits: every station that has tracks, its logo and name, then its tracks.
void Credits(GameObject& card) {
    Label(card, "MusicHeading", {0.5f, 0.5f}, {0, 270}, {800, 50}, "Music on the radio", 34);
    GameObject* content = engine::CreateUIObject("CreditsContent", &card.transform());
    Place(*content, {0.5f, 0.5f}, {0, -10}, {800, 480});
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 6;
    // Without forced expansion the rows keep their own heights instead of sharing out the free
    // space. A station with three tracks needs 64 + 3 x 44 + 3 x 6 = 214 of the 480 available.
    layout->childForceExpandHeight = false;
    layout->childForceExpandWidth = false;
    layout->childAlignment = engine::TextAnchor::UpperCenter;

    // The station and track rows are patterns made as assets, outside the page, so they do not
    // show up as blank rows in the list. CreditsManager receives them below together with the
    // content object.
    GameObject* station = GameObject::CreateAsset("CreditsStationRow");
    station->AddComponent<engine::RectTransform>();
    Place(*station, {0.5f, 1}, {0, 0}, {800, 64});
    GameObject* logo = engine::CreateUIObject("Logo", &station->transform());
    Place(*logo, {0, 0.5f}, {0, 0}, {60, 60});
    logo->AddComponent<engine::Image>()->SetRaycastTarget(false);
    Label(*station, "Name", {0, 0.5f}, {80, 0}, {700, 60}, "", 36, engine::TextAnchor::MiddleLeft)->SetFontStyle(engine::Text::FontStyle::Bold);

    GameObject* track = GameObject::CreateAsset("CreditsTrackRow");
    track->AddComponent<engine::RectTransform>();
    Place(*track, {0.5f, 1}, {0, 0}, {800, 44});
    Label(*track, "Name", {0, 0.5f}, {80, 0}, {700, 44}, "", 28, engine::TextAnchor::MiddleLeft);

    // The manager goes on the page, the card's parent, so it is switched on and off together with
    // the whole credits page.
    auto* credits = card.transform().Parent()->gameObject().AddComponent<CreditsManager>();
    credits->m_Content.Reset(content);
    credits->m_StationViewObject.Reset(station);
    credits->m_TrackViewObject.Reset(track);
}

}  // namespace

// Turns on the one object that matches and turns off the others. Null, or an object that is not
// one of the three, hides them all. Card and Credits mean the members here, not the functions
// above.
void PauseSubPanels::Show(GameObject* shown) {
    for (auto* ref : {&Card, &Settings, &Credits})
        if (GameObject* o = ref->Get()) o->SetActive(o == shown);
}

// A toggle that was assigned beforehand is kept; otherwise the one on the same object is used.
// With neither, no listener is added and OnEnable returns early.
void AutoAimSwitch::Awake() {
    if (!toggle) toggle.Reset(GetComponent<engine::Toggle>());
    if (engine::Toggle* t = toggle.Get())
        t->OnValueChanged().AddListener(*this, [](bool on) {
            TargetManager* targeting = TargetManager::Instance();
            // ChangeAutoAim takes no value, so it is called only when the setting differs from the
            // toggle. If auto-aim is already on and the toggle reports on, nothing happens;
            // calling it regardless could turn the setting the wrong way.
            if (targeting && targeting->UseAutoAim() != on) targeting->ChangeAutoAim();
        });
}

void AutoAimSwitch::OnEnable() {
    TargetManager* targeting = TargetManager::Instance();
    engine::Toggle* t = toggle.Get();
    if (!targeting || !t) return;
    targeting->AutoAimToggle.Reset(t);
    // Set without notifying, since this copies the setting into the toggle and must not come back
    // through the listener as a change made by the player.
    t->SetIsOnWithoutNotify(targeting->UseAutoAim());
}

void BuildSettingsPanels(GameObject& pausePanel, GameObject& card, Vector2 buttonPosition) {
    engine::Button* open = ButtonWith(card, "SettingsButton", {0.5f, 0.5f}, buttonPosition, {360, 90}, "Settings", {0.24f, 0.26f, 0.32f, 1});

    GameObject* settingsCard = Card(pausePanel, kSettingsPanel, "SETTINGS", {1200, 860});
    // PauseSubPanels has to switch the whole page, so the parent is taken here; hiding the card
    // alone would leave the full-screen page active.
    GameObject* settings = &settingsCard->transform().Parent()->gameObject();
    SoundRow(*settingsCard, "Sound", "Sound", 250, SoundManager::SoundType::Sound);
    SoundRow(*settingsCard, "Music", "Music", 150, SoundManager::SoundType::Music);
    QualityRow(*settingsCard, 40);
    DistanceRow(*settingsCard, -70);
    AutoAimRow(*settingsCard, -180);
    TrafficRow(*settingsCard, -255);
    engine::Button* toCredits = ButtonWith(*settingsCard, "CreditsButton", {0.5f, 0.5f}, {-200, -330}, {320, 90}, "Credits",
                                           {0.24f, 0.26f, 0.32f, 1});
    engine::Button* settingsBack = ButtonWith(*settingsCard, "SettingsBack", {0.5f, 0.5f}, {200, -330}, {320, 90}, "Back",
                                              {0.16f, 0.42f, 0.8f, 1});

    GameObject* creditsCard = Card(pausePanel, kCreditsPanel, "CREDITS", {1000, 860});
    GameObject* credits = &creditsCard->transform().Parent()->gameObject();
    Credits(*creditsCard);
    engine::Button* creditsBack = ButtonWith(*creditsCard, "CreditsBack", {0.5f, 0.5f}, {0, -340}, {320, 90}, "Back",
                                             {0.16f, 0.42f, 0.8f, 1});

    // The switcher sits on the pause panel, not on a page, so hiding any of the three does not
    // disable it or the object that owns the listeners.
    auto* pages = pausePanel.AddComponent<PauseSubPanels>();
    pages->Card.Reset(&card);
    pages->Settings.Reset(settings);
    pages->Credits.Reset(credits);
    engine::Ref<PauseSubPanels> p(pages);
    // Makes a click handler for a given page. The target is stored in the handler as a Ref,
    // because the parameter itself is gone by the time of the click.
    auto show = [p](GameObject* shown) {
        return [p, shown = engine::Ref<GameObject>(shown)] {
            if (p) p->Show(shown.Get());
        };
    };
    open->OnClick().AddListener(*pages, show(settings));
    settingsBack->OnClick().AddListener(*pages, show(&card));
    toCredits->OnClick().AddListener(*pages, show(credits));
    // Back from the credits leads to the settings, where they were opened, and not straight to the
    // pause card.
    creditsBack->OnClick().AddListener(*pages, show(settings));
    // Both pages start hidden once they are fully wired. The pause card is left as it is, since
    // Show is not called here.
    settings->SetActive(false);
    credits->SetActive(false);
}

}  // namespace content
