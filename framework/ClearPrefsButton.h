#pragma once
#include "engine/core/Behaviour.h"

// A developer button: a click deletes every key of the preference store. Objects that already
// loaded keys (Preferences, GameCurrency) keep their values until they reload.
class ClearPrefsButton : public engine::Behaviour {
public:
    void Click();
};
