/*
 * Wipes the whole preference store, so values saved before Start are lost.
 */
#include "framework/playerpref.h"

#include "engine/persist/PlayerPrefs.h"

void playerpref::Start() { engine::PlayerPrefs::DeleteAll(); }
