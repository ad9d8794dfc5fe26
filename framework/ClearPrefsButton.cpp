/*
 * Hands the click straight to the preference store, which drops all its keys.
 */
#include "framework/ClearPrefsButton.h"

#include "engine/persist/PlayerPrefs.h"

void ClearPrefsButton::Click() { engine::PlayerPrefs::DeleteAll(); }
