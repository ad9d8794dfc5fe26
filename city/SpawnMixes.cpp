/*
 * Draws, blends and looks up the weighted mixes that decide which templates spawn. Weights are
 * relative: a draw works on their sum, so a mix need not total 100. Blending first brings each mix
 * to a common scale, weights it by nearness, then merges equal templates. The vehicle driver
 * lookup ends in the same weighted draw and falls back to a default driver.
 */
#include "city/SpawnMixes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "framework/GameManager.h"
#include "vehicles/DrivableVehicle.h"

// Walks the running sum until it passes the drawn number. With weights 30, 50 and 20, a draw of 65
// is not below 30 but is below 80, so the second template is chosen.
engine::GameObject* PrefabDistribution::GetRandomPrefab() const {
    if (Chances.empty()) return nullptr;
    float total = 0;
    for (const Chance& c : Chances) total += c.Percent;
    const float r = engine::Random::Range(0.0f, total);
    float s = 0;
    for (const Chance& c : Chances) {
        if (r < s + c.Percent) return c.Prefab.Get();
        s += c.Percent;
    }
    // Reached when the draw equals the total, or when all weights are zero; the last template is
    // then the answer.
    return Chances.back().Prefab.Get();
}

PrefabDistribution PrefabDistribution::Normalize() const {
    float total = 0;
    for (const Chance& c : Chances) total += c.Percent;
    PrefabDistribution out = *this;
    // Written as a negation so that a NaN total also leaves the mix alone.
    if (!(total > 0)) return out;
    // Weights 1 and 2 become 33.33 and 66.67. Rounding can leave the sum slightly off 100: three
    // equal weights give 99.99.
    for (Chance& c : out.Chances) c.Percent = std::nearbyint(100.0f / total * c.Percent * 100.0f) / 100.0f;
    return out;
}

// Raw weights are added, so a mix with a larger total pulls harder unless the caller scales the
// mixes first.
PrefabDistribution PrefabDistribution::AverageDistribution(const std::vector<PrefabDistribution>& distributions) {
    PrefabDistribution merged;
    for (const PrefabDistribution& d : distributions) {
        for (const Chance& c : d.Chances) {
            auto it = std::find_if(merged.Chances.begin(), merged.Chances.end(),
                                   [&](const Chance& m) { return m.Prefab.Get() == c.Prefab.Get(); });
            if (it != merged.Chances.end())
                it->Percent += c.Percent;
            else
                merged.Chances.push_back(c);
        }
    }
    return merged.Normalize();
}

PrefabDistribution PrefabDistribution::AverageDistanceDistribution(
    const std::vector<std::pair<PrefabDistribution, float>>& distributionToDistance) {
    float w = 0;
    for (const auto& [mix, d] : distributionToDistance)
        if (d > 0) w += 1 / d;
    if (!(w > 0)) return {};
    std::vector<PrefabDistribution> weighted;
    for (const auto& [mix, d] : distributionToDistance) {
        if (!(d > 0)) continue;
        PrefabDistribution copy = mix.Normalize();
        for (Chance& c : copy.Chances) {
            // The factors of all mixes used sum to 1. Distances 10 and 30 give w = 0.1333, hence
            // shares of 0.75 and 0.25.
            c.Percent *= (1 / d) * (1 / w);
            // Tested per mix before merging, so a template at 0.06 in two mixes vanishes although
            // its sum would be 0.12.
            if (c.Percent < 0.1f) c.Percent = 0;
        }
        weighted.push_back(std::move(copy));
    }
    return AverageDistribution(weighted).Normalize();
}

std::string PrefabDistribution::GetStatusForLog() const {
    std::string out;
    for (const Chance& c : Chances) {
        char percent[32];
        std::snprintf(percent, sizeof percent, "%g", c.Percent);
        out += std::string(percent) + "% - " + (c.Prefab ? c.Prefab->Name() : std::string("none")) + "\n";
    }
    return out;
}

const SpawnVehicleList* CopsSpawnLists::GetListByStar(int starCount) const {
    if (m_Details.empty()) return nullptr;
    // With three lists, 0 stars gives the first and 6 stars the third.
    const int i = std::clamp(starCount - 1, 0, static_cast<int>(m_Details.size()) - 1);
    return &m_Details[static_cast<size_t>(i)];
}

DrivableVehicle* GetRandomVehicle(const CarList& list) {
    if (list.Count() == 0) return nullptr;
    return list[engine::Random::Range(0, list.Count())].Get();
}

DummyDriver* VehicleDriversWeight::GetVehicleDriver(const engine::GameObject* vehicle) const {
    for (const VehicleDistribution& entry : VehicleDistributions) {
        if (!vehicle || entry.Vehicle.Get() != vehicle) continue;
        if (engine::GameObject* drawn = entry.Distribution.GetRandomPrefab())
            if (DummyDriver* driver = drawn->GetComponent<DummyDriver>()) return driver;
        // Later entries for the same vehicle are not tried, even if this draw gave no driver.
        break;
    }
    if (GameManager::ShowDebugs)
        engine::Log::Info("Driver for '" + (vehicle ? vehicle->Name() : std::string("none")) + "' not find");
    return DefaultDriver.Get();
}
