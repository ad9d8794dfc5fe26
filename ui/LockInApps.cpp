#include "ui/LockInApps.h"

#include "framework/AppConstants.h"
#include "framework/PlayerPrefsX.h"
#include "framework/Preferences.h"

void LockInApps::Awake() { ApplyFirstRunDefaults(); }

void LockInApps::ApplyFirstRunDefaults() {
    if (PlayerPrefsX::GetBool(AppConstants::IS_NOT_FIRST_TIME, false)) return;
    // Only the settings keys: the start-up scene has already written its start count and first
    // start date in this run, and those must survive.
    Preferences& prefs = Preferences::Instance();
    prefs.ResetSettings();
    PlayerPrefsX::SetBool(AppConstants::IS_NOT_FIRST_TIME, true);
    prefs.SetAutoHeadShoot(2);
    prefs.SetAutoAim(2);
    prefs.SetAutoReload(2);
    prefs.SetRevivePotion(1);
}
