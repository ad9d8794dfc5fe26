// The window front end at 1280 x 720 on the display it finds (Mesa's software rasteriser under
// Xvfb in CI): whole frames with drawing, and the share of each frame spent in game logic and
// physics against drawing. The scene is the game scene; while that is still empty, a stand-in
// city of the same kind (streets of box buildings, falling crates, a HUD) is built beside it.
// WINDOW_BENCH_SHOT=FILE also writes the first frame as PNG.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "content/Scenes.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/desktop/DesktopApp.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

GameObject* Element(Transform& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = CreateUIObject(name, &parent);
    auto* rt = go->GetComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot(anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return go;
}

void StandInCity() {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetPosition(Vector3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>(Vector3(600, 1, 600));
    uint32_t seed = 7;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0f; };
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            float h = 6 + next() * 30;
            GameObject* b = GameObject::Create("Building");
            b->transform().SetPosition(Vector3((i - 8) * 24.0f + 12, h / 2, (j - 2) * 24.0f));
            b->AddComponent<BoxCollider>(Vector3(14 + next() * 4, h, 14 + next() * 4));
        }
    for (int k = 0; k < 60; ++k) {
        GameObject* crate = GameObject::Create("Crate");
        crate->transform().SetPosition(Vector3(-3 + (k % 6), 2 + k / 6 * 1.2f, -60 + (k % 4)));
        if (k % 3) crate->AddComponent<BoxCollider>(Vector3(0.8f, 0.8f, 0.8f));
        else crate->AddComponent<SphereCollider>(0.45f);
        crate->AddComponent<Rigidbody>()->SetMass(1);
    }
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag(Camera::kMainCameraTag);
    cam->transform().SetPosition(Vector3(0, 34, -90));
    cam->transform().LookAt(Vector3(0, 0, 30));
    cam->AddComponent<Camera>()->SetFarClipPlane(500);

    GameObject* canvas = CreateUIObject("HUD");
    canvas->AddComponent<Canvas>();
    Transform& hud = canvas->transform();
    Element(hud, "Stick", Vector2(0, 0), Vector2(60, 60), Vector2(220, 220))->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0.25f));
    Element(hud, "Thumb", Vector2(0, 0), Vector2(130, 130), Vector2(80, 80))->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0.6f));
    const char* buttons[] = {"FIRE", "JUMP", "AIM"};
    for (int i = 0; i < 3; ++i) {
        GameObject* b = Element(hud, buttons[i], Vector2(1, 0), Vector2(-60.0f - i * 150, 60.0f + (i % 2) * 60), Vector2(130, 90));
        b->AddComponent<Image>()->SetColor(Color(0.85f, 0.2f + 0.25f * i, 0.15f, 0.85f));
        GameObject* label = Element(b->transform(), "Label", Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(130, 90));
        auto* t = label->AddComponent<Text>();
        t->SetText(buttons[i]);
        t->SetFontSize(26);
        t->SetAlignment(TextAnchor::MiddleCenter);
        t->SetColor(Color::White());
    }
    GameObject* bar = Element(hud, "Health", Vector2(0, 1), Vector2(30, -30), Vector2(320, 26));
    bar->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.5f));
    auto* fill = Element(bar->transform(), "Fill", Vector2(0, 0), Vector2(0, 0), Vector2(320, 26))->AddComponent<Image>();
    fill->SetColor(Color(0.2f, 0.85f, 0.3f, 1));
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Horizontal);
    fill->SetFillAmount(0.7f);
    auto* money = Element(hud, "Money", Vector2(1, 1), Vector2(-30, -24), Vector2(400, 40))->AddComponent<Text>();
    money->SetText("$ 12 480");
    money->SetFontSize(32);
    money->SetAlignment(TextAnchor::UpperRight);
    money->SetColor(Color::White());
}

void BM_WindowFrame1280x720(benchmark::State& state) {
    content::RegisterScenes();
    Driver driver;
    DesktopApp app(driver.GetWorld());
    DesktopOptions o;
    o.vsync = false, o.audio = false, o.hidden = true, o.fixedFrameTime = 1.0f / 60.0f;
    if (app.Open(o) != DesktopApp::OpenError::None) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    driver.GetWorld().Scenes().LoadScene(content::kGameScene);
    app.RunFrames(1);
    if (!Camera::Main()) StandInCity();
    app.RunFrames(90);  // the crates land
    if (const char* shot = std::getenv("WINDOW_BENCH_SHOT")) app.Screenshot(shot);
    double logic = 0, draw = 0;
    for (auto _ : state) {
        app.Frame();
        logic += app.LastLogicSeconds();
        draw += app.LastDrawSeconds();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.counters["logic_ms"] = logic / n * 1e3;
    state.counters["draw_ms"] = draw / n * 1e3;
    state.counters["logic_share_of_60hz"] = logic / n / (1.0 / 60.0);
    state.counters["logic_share_of_frame"] = logic / (logic + draw);
    state.counters["shapes"] = app.GetSceneRenderer().LastDrawCount();
}
BENCHMARK(BM_WindowFrame1280x720)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
