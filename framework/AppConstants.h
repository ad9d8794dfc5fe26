#pragma once
#include "engine/core/Component.h"

// Names of plain preference keys. A component only so scenes can carry it; it does nothing.
class AppConstants : public engine::Component {
public:
    static constexpr const char* IS_NOT_FIRST_TIME = "isNotFirstTime";
    static constexpr const char* PREF_COINS_EARNED = "COINS_EARNED";
};
