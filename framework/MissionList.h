#pragma once
#include "framework/BaseListScriptable.h"

class MissionConfigBase;  // missions: a phone mission's data asset

// The phone missions, in mission-index order; each written inline as its record.
class MissionList : public BaseListScriptable<std::shared_ptr<MissionConfigBase>> {
public:
    static constexpr const char* AssetName = "MissionList";
};
