#pragma once
#include <string>
#include <vector>

#include "character/StatsList.h"
#include "framework/BaseListScriptable.h"

// The stats one tab of the upgrade screen shows, in order.
class UpgradeGroup : public BaseListScriptable<StatsList> {
public:
    static constexpr const char* AssetName = "UpgradeGroup";

    // The tab's icon (a sprite name; empty for none).
    std::string m_Icon;

    static void Describe(engine::RecordBuilder<UpgradeGroup>& r) {
        BaseListScriptable<StatsList>::Describe(r);
        r.Field("m_Icon", &UpgradeGroup::m_Icon);
    }
};
