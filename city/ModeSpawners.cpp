#include "city/ModeSpawners.h"

#include "framework/GameHooks.h"
#include "framework/Preferences.h"

namespace {
void EndMode(int flag, const char* event, void (*clear)(int)) {
    if (flag == 1 && GameHooks::AnalyticsEvent) GameHooks::AnalyticsEvent(event);
    clear(0);
}
}  // namespace

void ZombieSpawner::OnDisable() { EndMode(Preferences::IsZombieMode(), "ZombieModeEnded", &Preferences::SetIsZombieMode); }
void DinosaurSpawner::OnDisable() {
    EndMode(Preferences::IsDinosaurMode(), "DinosaurModeEnded", &Preferences::SetIsDinosaurMode);
}
