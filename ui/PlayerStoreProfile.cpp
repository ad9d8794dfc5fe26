#include "ui/PlayerStoreProfile.h"

#include "framework/BaseProfile.h"

void PlayerStoreProfile::ClearLoadout() { BaseProfile::ClearValue("Loadout"); }
