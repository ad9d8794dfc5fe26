#include "city/ModeSpawners.h"

#include "common/Services.h"
#include "framework/Preferences.h"

namespace {
void EndMode(int flag, const char* event, void (*clear)(int)) {
    IGameModeSwitch* modes = Services::Current().gameMode.Get();
    if (flag == 1 && modes) modes->LogEvent(event);
    clear(0);
}
}  // namespace

void ZombieSpawner::OnDisable() { EndMode(Preferences::IsZombieMode(), "ZombieModeEnded", &Preferences::SetIsZombieMode); }
void DinosaurSpawner::OnDisable() {
    EndMode(Preferences::IsDinosaurMode(), "DinosaurModeEnded", &Preferences::SetIsDinosaurMode);
}
