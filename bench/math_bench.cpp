// Engine math against GLM, same work, same binary (docs/math.md).
//
//   RotateVectors: out[i] = q[i] * v[i] for 1M rotations and vectors.
//   ComposeTransforms: world[i] = world[parent(i)] * TRS(t[i], r[i], s[i]) for a 1M-node hierarchy
//   (parent(i) = (i - 1) / 4), i.e. building a TRS matrix and one 4x4 multiply per node.
//
// Each workload has an engine case, a GLM case, and a paired case that runs both loops in every
// iteration and reports ns per operation for each and the ratio engine / GLM (below 1: engine faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"

namespace {

constexpr int kCount = 1'000'000;

struct Data {
    std::vector<engine::Quaternion> q;
    std::vector<engine::Vector3> v, t, s;
    std::vector<glm::quat> gq;
    std::vector<glm::vec3> gv, gt, gs;
    std::vector<engine::Vector3> outV;
    std::vector<glm::vec3> gOutV;
    std::vector<engine::Matrix4x4> world;
    std::vector<glm::mat4> gWorld;

    Data() {
        engine::RandomGenerator rng(1234);
        q.resize(kCount); v.resize(kCount); t.resize(kCount); s.resize(kCount);
        gq.resize(kCount); gv.resize(kCount); gt.resize(kCount); gs.resize(kCount);
        outV.resize(kCount); gOutV.resize(kCount); world.resize(kCount); gWorld.resize(kCount);
        for (int i = 0; i < kCount; ++i) {
            q[i] = rng.RotationUniform();
            v[i] = engine::Vector3{rng.Range(-10.0f, 10.0f), rng.Range(-10.0f, 10.0f), rng.Range(-10.0f, 10.0f)};
            t[i] = engine::Vector3{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
            s[i] = engine::Vector3{rng.Range(0.9f, 1.1f), rng.Range(0.9f, 1.1f), rng.Range(0.9f, 1.1f)};
            gq[i] = glm::quat(q[i].w, q[i].x, q[i].y, q[i].z);
            gv[i] = glm::vec3(v[i].x, v[i].y, v[i].z);
            gt[i] = glm::vec3(t[i].x, t[i].y, t[i].z);
            gs[i] = glm::vec3(s[i].x, s[i].y, s[i].z);
        }
    }
};

Data& TheData() {
    static Data data;
    return data;
}

inline int Parent(int i) { return (i - 1) / 4; }

void RotateEngine(Data& d) {
    const engine::Quaternion* q = d.q.data();
    const engine::Vector3* v = d.v.data();
    engine::Vector3* out = d.outV.data();
    for (int i = 0; i < kCount; ++i) out[i] = q[i] * v[i];
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
}

void RotateGlm(Data& d) {
    const glm::quat* q = d.gq.data();
    const glm::vec3* v = d.gv.data();
    glm::vec3* out = d.gOutV.data();
    for (int i = 0; i < kCount; ++i) out[i] = q[i] * v[i];
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
}

void ComposeEngine(Data& d) {
    engine::Matrix4x4* w = d.world.data();
    w[0] = engine::Matrix4x4::TRS(d.t[0], d.q[0], d.s[0]);
    for (int i = 1; i < kCount; ++i) w[i] = w[Parent(i)] * engine::Matrix4x4::TRS(d.t[i], d.q[i], d.s[i]);
    benchmark::DoNotOptimize(w);
    benchmark::ClobberMemory();
}

inline glm::mat4 GlmTRS(const glm::vec3& t, const glm::quat& q, const glm::vec3& s) {
    // The usual GLM way without the extra multiplies of translate() * mat4_cast() * scale().
    glm::mat4 m = glm::mat4_cast(q);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(t, 1.0f);
    return m;
}

void ComposeGlm(Data& d) {
    glm::mat4* w = d.gWorld.data();
    w[0] = GlmTRS(d.gt[0], d.gq[0], d.gs[0]);
    for (int i = 1; i < kCount; ++i) w[i] = w[Parent(i)] * GlmTRS(d.gt[i], d.gq[i], d.gs[i]);
    benchmark::DoNotOptimize(w);
    benchmark::ClobberMemory();
}

template <void (*Work)(Data&)>
void BM_Single(benchmark::State& state) {
    Data& d = TheData();
    for (auto _ : state) Work(d);
    state.SetItemsProcessed(state.iterations() * kCount);
    // Seconds per operation (printed with an SI prefix, e.g. "4.1ns").
    state.counters["time_per_op"] = benchmark::Counter(
        static_cast<double>(kCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Runs the engine loop and the GLM loop in each iteration (alternating which goes first) and reports
// both per-operation times and their ratio, plus the largest difference between the two results.
template <void (*Engine)(Data&), void (*Glm)(Data&), float (*MaxDiff)(const Data&)>
void BM_Paired(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Data& d = TheData();
    double engineNs = 0, glmNs = 0;
    bool engineFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            bool runEngine = (k == 0) == engineFirst;
            auto t0 = Clock::now();
            if (runEngine) Engine(d); else Glm(d);
            double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            (runEngine ? engineNs : glmNs) += ns;
        }
        engineFirst = !engineFirst;
    }
    double ops = static_cast<double>(state.iterations()) * kCount;
    state.counters["engine_ns_per_op"] = engineNs / ops;
    state.counters["glm_ns_per_op"] = glmNs / ops;
    state.counters["ratio_engine_over_glm"] = engineNs / glmNs;
    state.counters["max_abs_diff"] = MaxDiff(d);
}

float RotateDiff(const Data& d) {
    float m = 0;
    for (int i = 0; i < kCount; ++i) {
        m = std::fmax(m, std::fabs(d.outV[i].x - d.gOutV[i].x));
        m = std::fmax(m, std::fabs(d.outV[i].y - d.gOutV[i].y));
        m = std::fmax(m, std::fabs(d.outV[i].z - d.gOutV[i].z));
    }
    return m;
}

float ComposeDiff(const Data& d) {
    float m = 0;
    for (int i = 0; i < kCount; i += 97)
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m = std::fmax(m, std::fabs(d.world[i](r, c) - d.gWorld[i][c][r]));
    return m;
}

}  // namespace

BENCHMARK(BM_Single<RotateEngine>)->Name("RotateVectors/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Single<RotateGlm>)->Name("RotateVectors/glm")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paired<RotateEngine, RotateGlm, RotateDiff>)->Name("RotateVectors/paired")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Single<ComposeEngine>)->Name("ComposeTransforms/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Single<ComposeGlm>)->Name("ComposeTransforms/glm")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paired<ComposeEngine, ComposeGlm, ComposeDiff>)
    ->Name("ComposeTransforms/paired")
    ->Unit(benchmark::kMillisecond);
