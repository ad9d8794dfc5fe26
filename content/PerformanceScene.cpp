/*
 * Builds the scene that measures the device before the menu: the tests, the PerformanceDetecting
 * component that holds them in groups, and the screen showing progress and the outcome. The tests
 * are made first, so that the component can be given references to them; the widgets come next and
 * are handed to it one by one. The result panel's buttons call back into the same component.
 * Creation order also sets what is drawn on top, so the panel and debug overlay come last.
 */
#include "content/PerformanceScene.h"

#include <string>

#include "content/HudStyle.h"
#include "content/Scenes.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/PerformanceDetecting.h"

namespace content {
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using hud::Label;
using hud::Place;

namespace {

// A null parent puts the object at the top level of the scene.
GameObject* Child(const char* name, GameObject* parent) { return GameObject::Create(name, parent ? &parent->transform() : nullptr); }

GameObject* Stretched(const char* name, GameObject& parent) {
    GameObject* o = engine::CreateUIObject(name, &parent.transform());
    auto* rect = o->GetComponent<engine::RectTransform>();
    // Anchoring to opposite corners with a zero size delta makes the object fill its parent and
    // follow the parent's size.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    return o;
}

// The progress bar: a track with a fill growing from the left.
engine::Slider* ProgressBar(GameObject& screen) {
    GameObject* bar = engine::CreateUIObject("ProgressBar", &screen.transform());
    Place(*bar, {0.5f, 0.5f}, {0, -40}, {900, 44});
    bar->AddComponent<engine::Image>()->SetColor({0.2f, 0.22f, 0.27f, 1});
    auto* slider = bar->AddComponent<engine::Slider>();
    // The bar only displays progress, so the player must not be able to drag it.
    slider->SetInteractable(false);
    GameObject* fill = Stretched("Fill", *bar);
    // On a stretched rect a negative delta is an inset: 4 on each side, so the full fill is 892 x
    // 36 inside the 900 x 44 track.
    fill->GetComponent<engine::RectTransform>()->SetSizeDelta({-8, -8});
    fill->AddComponent<engine::Image>()->SetColor(hud::kAccent);
    // The slider sizes this rect from its value, so the fill needs no code of its own.
    slider->SetFillRect(fill->GetComponent<engine::RectTransform>());
    return slider;
}

// Too slow: the player goes on anyway or to the bonus game.
GameObject* ResultPanel(GameObject& screen, PerformanceDetecting& detecting) {
    GameObject* panel = engine::CreateUIObject("ResultPanel", &screen.transform());
    Place(*panel, {0.5f, 0.5f}, {0, 0}, {1100, 520});
    panel->AddComponent<engine::Image>()->SetColor({0.06f, 0.07f, 0.1f, 1});
    Label(*panel, "Message", {0.5f, 0.5f}, {0, 130}, {1000, 180},
          "This device may be too slow for the city.\nPlay anyway, or try the bonus game?", 40);
    // The click handlers hold this reference instead of a raw pointer and test it on each click,
    // so a click after the component is gone does nothing.
    engine::Ref<PerformanceDetecting> d(&detecting);
    // The two buttons are 400 wide and centred at -230 and 230, which leaves a gap of 60 between
    // them.
    engine::Button* anyway = hud::ButtonWith(*panel, "PlayAnyway", {0.5f, 0.5f}, {-230, -120}, {400, 110}, "Play anyway",
                                             {0.16f, 0.42f, 0.8f, 1});
    anyway->OnClick().AddListener(detecting, [d] {
        if (d) d->PlayAnyway();
    });
    engine::Button* bonus = hud::ButtonWith(*panel, "PlayBonusGame", {0.5f, 0.5f}, {230, -120}, {400, 110}, "Bonus game",
                                            {0.24f, 0.26f, 0.32f, 1});
    bonus->OnClick().AddListener(detecting, [d] {
        if (d) d->PlayBonusGame();
    });
    // Hidden only after its children are built; it stays out of sight until the component shows
    // it.
    panel->SetActive(false);
    return panel;
}

// Builds three text rows, each a white line over a black shadow, and gives both sets to the
// PerformanceDebugOverlay, which refreshes them.
void DebugOverlay(GameObject& screen, PerformanceDetecting& detecting) {
    GameObject* box = engine::CreateUIObject("DebugOverlay", &screen.transform());
    Place(*box, {0, 1}, {15, -60}, {500, 200});
    box->AddComponent<engine::Image>()->SetColor({0.5f, 0.5f, 0.5f, 0.8f});
    auto* overlay = box->AddComponent<PerformanceDebugOverlay>();
    overlay->detecting.Reset(&detecting);
    for (int i = 0; i < 3; ++i) {
        // Rows start at -10, -72 and -134. The step of 62 equals a line's height, so neighbouring
        // rows do not overlap.
        const float y = -10.0f - 62.0f * static_cast<float>(i);
        // Makes one text in the current row. The shadow and the line differ only in name, offset,
        // size and colour.
        auto line = [&](const char* name, Vector2 offset, int size, engine::Color colour) {
            GameObject* o = engine::CreateUIObject(name, &box->transform());
            Place(*o, {0, 1}, Vector2(10, y) + offset, {480, 62});
            auto* text = o->AddComponent<engine::Text>();
            text->SetFontSize(size);
            text->SetColor(colour);
            text->SetAlignment(engine::TextAnchor::MiddleLeft);
            // The text itself takes no pointer hits.
            text->SetRaycastTarget(false);
            return text;
        };
        // The shadow is created before the line because later siblings are drawn on top; swapped,
        // the black text would cover the white.
        overlay->shadows[i].Reset(line("Shadow", {2, -2}, 62, {0, 0, 0, 1}));
        overlay->lines[i].Reset(line("Line", {0, 0}, 60, {1, 1, 1, 1}));
    }
    // When debugging is off the whole box stays inactive, so its LateUpdate does not run either.
    box->SetActive(detecting.IsDebug);
}

}  // namespace

// Copies the component's debug lines into the rows every frame, writing the same string to the
// line and its shadow so that they stay matched.
void PerformanceDebugOverlay::LateUpdate() {
    PerformanceDetecting* d = detecting.Get();
    if (!d) return;
    const auto text = d->DebugLines();
    // The count comes from DebugLines, while the index also goes into `lines` and `shadows`, so it
    // must not return more entries than those hold. The builder fills three.
    for (size_t i = 0; i < text.size(); ++i) {
        if (engine::Text* line = lines[i].Get()) line->SetText(text[i]);
        if (engine::Text* shadow = shadows[i].Get()) shadow->SetText(text[i]);
    }
}

void BuildPerformanceScene(engine::Scene) {
    GameObject* root = GameObject::Create("PerformanceDetecting");
    // The load of the instantiate test: small boxes at a few points.
    GameObject* box = engine::Templates::Get("BenchmarkBox");
    // The template is kept by name, so when the scene is built again the existing box is reused
    // and not created twice.
    if (!box) {
        box = engine::Templates::Create("BenchmarkBox");
        box->AddComponent<engine::BoxCollider>(Vector3(0.5f, 0.5f, 0.5f));
    }
    auto* load = Child("InstantiateTest", root)->AddComponent<InstantiateTest>();
    load->IsNotReturnResults = true;
    load->DetectingTime = 3;
    load->InstantiateObjectsCount = 300;
    load->MaxObjectOnScene = 100;
    load->InstantiateObjects.emplace_back(box);
    // Four points at x = 0, 2, 4 and 6, one unit up. The boxes are 0.5 wide, so those at
    // neighbouring points start apart.
    for (int i = 0; i < 4; ++i) {
        GameObject* point = Child(("Point_" + std::to_string(i)).c_str(), root);
        point->transform().SetPosition(Vector3(static_cast<float>(i) * 2.0f, 1, 0));
        load->InstantiatePoints.emplace_back(&point->transform());
    }
    auto* fps = Child("FpsTest", root)->AddComponent<FpsTest>();
    fps->DetectingTime = 3;
    auto* cpu = Child("CPUTest", root)->AddComponent<CPUTest>();
    cpu->DetectingTime = 2;

    auto* detecting = root->AddComponent<PerformanceDetecting>();
    detecting->MainMenuLoader = kMenuScene;
    detecting->BonusGameLoader = kGameScene;  // no bonus game of its own yet: the city
    // Has to be set before DebugOverlay is called below, which reads it to decide whether the
    // overlay is shown.
    detecting->IsDebug = engine::Application::IsDevelopmentBuild();
    // The box load and the frame test share a group, so that frames are measured while boxes are
    // being created; the processor test has a group to itself.
    detecting->TestGroups.push_back(TestGroup{"Frames under load", {engine::Ref<PerformanceTest>(load), engine::Ref<PerformanceTest>(fps)}});
    detecting->TestGroups.push_back(TestGroup{"Processor", {engine::Ref<PerformanceTest>(cpu)}});

    GameObject* screen = engine::CreateUIObject("BenchmarkUI");
    hud::ScaleCanvas(*screen->AddComponent<engine::Canvas>());
    // The first child of the canvas, so everything added later is drawn over it.
    Stretched("Background", *screen)->AddComponent<engine::Image>()->SetColor({0.04f, 0.05f, 0.08f, 1});
    Label(*screen, "Title", {0.5f, 0.5f}, {0, 140}, {1400, 90}, "Checking this device for the best picture...", 52)
        ->SetFontStyle(engine::Text::FontStyle::Bold);
    Label(*screen, "Hint", {0.5f, 0.5f}, {0, 60}, {1400, 60}, "This runs once, on the first start.", 34);
    detecting->ProgressBar.Reset(ProgressBar(*screen));
    detecting->ProgressText.Reset(Label(*screen, "ProgressText", {0.5f, 0.5f}, {0, -110}, {400, 60}, "0%", 40));
    Label(*screen, "MemoryLabel", {0.5f, 0}, {-160, 40}, {400, 50}, "Memory (MB):", 30, engine::TextAnchor::MiddleRight);
    // Starts empty, as the place for the number beside the "Memory (MB):" label.
    detecting->Test.Reset(Label(*screen, "Memory", {0.5f, 0}, {200, 40}, {300, 50}, "", 30, engine::TextAnchor::MiddleLeft));
    // Built after the progress widgets, so its opaque 1100 x 520 background hides the 900 wide bar
    // and the percentage when it appears.
    detecting->ResultPanel.Reset(ResultPanel(*screen, *detecting));
    DebugOverlay(*screen, *detecting);
    engine::Log::Info("PerformanceDetecting scene: " + std::to_string(detecting->TestGroups.size()) + " test groups");
}

}  // namespace content
