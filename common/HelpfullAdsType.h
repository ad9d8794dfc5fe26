/*
 * Maps each kind of help a rewarded video can grant to its text, at compile time or run time.
 */
#pragma once
#include <string_view>

// What a rewarded video is offered for: the help the player gets after watching it.
enum class HelpfullAdsType { None = 0, Heal = 1, Time = 2, Stamina = 3, VehicleRepair = 4, Money = 5, Ammo = 6, FreeMoney = 7, FreeGems = 8, Ressurect = 9 };

// The views returned point at string literals, so they never dangle.
constexpr std::string_view HelpfullAdsTypeName(HelpfullAdsType type) {
    switch (type) {
        case HelpfullAdsType::None: return "None";
        case HelpfullAdsType::Heal: return "Heal";
        case HelpfullAdsType::Time: return "Time";
        case HelpfullAdsType::Stamina: return "Stamina";
        case HelpfullAdsType::VehicleRepair: return "VehicleRepair";
        case HelpfullAdsType::Money: return "Money";
        case HelpfullAdsType::Ammo: return "Ammo";
        case HelpfullAdsType::FreeMoney: return "FreeMoney";
        case HelpfullAdsType::FreeGems: return "FreeGems";
        case HelpfullAdsType::Ressurect: return "Ressurect";
    }
    // Reached only by a value outside the enumerators, such as one cast from 42.
    return "Unknown";
}
