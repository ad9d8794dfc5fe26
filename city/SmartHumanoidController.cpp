#include "city/SmartHumanoidController.h"

#include <algorithm>

namespace {
bool Holds(const std::vector<engine::Ref<HitEntity>>& list, const HitEntity* entity) {
    return std::any_of(list.begin(), list.end(), [&](const engine::Ref<HitEntity>& r) { return r.Get() == entity; });
}
}  // namespace

void SmartHumanoidController::AddTarget(HitEntity* newTarget, bool toSecondary) {
    auto& list = toSecondary ? secondary : sightLine;
    std::erase_if(list, [](const engine::Ref<HitEntity>& r) { return !r.Get(); });
    if (newTarget && !Holds(list, newTarget)) list.emplace_back(newTarget);
}

void SmartHumanoidController::RemoveTarget(HitEntity* oldTarget, bool fromSighnLine) {
    auto& list = fromSighnLine ? sightLine : secondary;
    std::erase_if(list, [&](const engine::Ref<HitEntity>& r) { return !r.Get() || r.Get() == oldTarget; });
}

std::vector<HitEntity*> SmartHumanoidController::Live(const std::vector<engine::Ref<HitEntity>>& list) {
    std::vector<HitEntity*> out;
    for (const auto& r : list)
        if (HitEntity* e = r.Get()) out.push_back(e);
    return out;
}
