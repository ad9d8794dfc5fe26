// The media models at game scale: one frame of 2,000 audio sources and 500 particle systems, and
// culling 20,000 renderers against a camera. Culling_Registry walks the engine's renderer list
// (layer mask, then the frustum planes); Culling_PlainLoop tests the same boxes with the same
// plane test in a bare array. Both report their visible count, which must be equal.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Driver.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RendererRegistry.h"

namespace {
using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

struct Lcg {
    uint32_t s = 2024;
    float Range(float a, float b) {
        s = s * 1664525u + 1013904223u;
        return a + (b - a) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
};

void BM_AudioSources2000_Frame(benchmark::State& state) {
    Driver driver;
    GameObject::Create("Listener")->AddComponent<AudioListener>();
    auto clip = AudioClip::Create("loop", 44100, 1, 44100);
    Lcg rng;
    for (int i = 0; i < 2000; ++i) {
        auto* go = GameObject::Create("Source");
        go->transform().SetPosition({rng.Range(-200, 200), 0, rng.Range(-200, 200)});
        auto* s = go->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->SetLoop(true);
        s->SetSpatialBlend(1);
        s->Play();
    }
    for (auto _ : state) driver.Frames(1, kFrame);
    state.counters["audible"] = static_cast<double>(AudioListener::Audible().size());
}
BENCHMARK(BM_AudioSources2000_Frame)->Unit(benchmark::kMicrosecond);

void BM_ParticleSystems500_Frame(benchmark::State& state) {
    Driver driver;
    for (int i = 0; i < 500; ++i) {
        auto* p = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
        p->SetRateOverTime(30);
        p->SetStartLifetime(2);
    }
    driver.Frames(150, kFrame);  // steady state: about 60 live particles each
    for (auto _ : state) driver.Frames(1, kFrame);
}
BENCHMARK(BM_ParticleSystems500_Frame)->Unit(benchmark::kMicrosecond);

// 20,000 one-unit boxes over a 1 km square; the camera looks across it.
struct CullScene {
    Driver driver;
    Camera* camera = nullptr;
    CullScene() {
        auto* camGo = GameObject::Create("Camera");
        camera = camGo->AddComponent<Camera>();
        camera->SetScreenSize({1280, 720});
        camera->SetFarClipPlane(400);
        camGo->transform().SetPosition({0, 10, -500});
        auto cube = Mesh::Primitive(PrimitiveType::Cube);
        auto material = std::make_shared<Material>();
        Lcg rng;
        for (int i = 0; i < 20000; ++i) {
            auto* go = GameObject::Create("R");
            go->transform().SetPosition({rng.Range(-500, 500), rng.Range(0, 20), rng.Range(-500, 500)});
            go->AddComponent<MeshFilter>(cube);
            go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        }
        driver.Frames(1, kFrame);
    }
};

void BM_Culling_Registry(benchmark::State& state) {
    CullScene scene;
    std::vector<Renderer*> visible;
    visible.reserve(20000);
    for (auto _ : state) {
        visible.clear();
        scene.camera->CullRenderers(visible);
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["visible"] = static_cast<double>(visible.size());
}
BENCHMARK(BM_Culling_Registry)->Unit(benchmark::kMicrosecond);

void BM_Culling_PlainLoop(benchmark::State& state) {
    CullScene scene;
    std::vector<Bounds> boxes;
    for (auto& e : RendererRegistry::Of().Entries()) boxes.push_back(e.bounds);
    std::vector<const Bounds*> visible;
    visible.reserve(20000);
    for (auto _ : state) {
        visible.clear();
        const auto planes = GeometryUtility::CalculateFrustumPlanes(*scene.camera);
        for (const Bounds& b : boxes)
            if (GeometryUtility::TestPlanesAABB(planes, b)) visible.push_back(&b);
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["visible"] = static_cast<double>(visible.size());
}
BENCHMARK(BM_Culling_PlainLoop)->Unit(benchmark::kMicrosecond);

// The whole frame of the culling scene: refresh after a move, cull, record the draw list.
void BM_Culling_FrameWithRecord(benchmark::State& state) {
    CullScene scene;
    float x = 0;
    for (auto _ : state) {
        scene.camera->transform().SetPosition({x += 0.01f, 10, -500});
        scene.driver.Frames(1, kFrame);
    }
    state.counters["drawn"] = static_cast<double>(scene.camera->LastRendered().drawn.size());
}
BENCHMARK(BM_Culling_FrameWithRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
