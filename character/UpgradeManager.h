#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "character/StatGroupButton.h"
#include "character/StatItemView.h"
#include "character/StatsList.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "character/StatIconList.h"
#include "character/UpgradeGroup.h"
#include "character/UpgradeList.h"

// The upgrade screen: one tab per stat group, one row per stat, and the raise buttons that spend
// the player's upgrade points.
class UpgradeManager : public engine::Behaviour {
public:
    struct Record {
        engine::Ref<StatItemView> view;
        // The row is looked up by stat each time: the list may change under the screen.
        StatsList stat = StatsList::none;
    };

    engine::Color m_ColorCanRaise = engine::Color::White();
    engine::Color m_ColorCanNotRaise = engine::Color::Gray();
    std::vector<std::shared_ptr<UpgradeGroup>> m_StatGroups;
    std::shared_ptr<StatIconList> m_StatDefenition;
    std::shared_ptr<UpgradeList> m_StatList;
    engine::Ref<StatGroupButton> m_StatGroupButtonObject;  // template
    engine::Ref<engine::Transform> m_TabButtonHolder;
    engine::Ref<engine::Transform> m_ContentHolder;
    engine::Ref<StatItemView> m_StatItemViewObject;  // template
    std::vector<Record> m_Records;
    int m_CurrentGroup = 0;

    void OnEnable() override;
    void OnDisable() override;

    void Init();
    void InitTabButtons();
    void SetGroup(int index);
    void CreateView();
    void UpdateViews();
    // Unspent points left, and the stored points of the row below its last value.
    bool CanRaiseStat(const StatsMas& stat) const;
    void RaiseStat(const StatsMas& stat);
    void OnSPvalueChange(int32_t value);

    // The tab buttons made by the last InitTabButtons, in group order.
    const std::vector<engine::Ref<StatGroupButton>>& TabButtons() const { return tabButtons; }

private:
    StatsMas* Row(StatsList stat) const;

    std::vector<engine::Ref<StatGroupButton>> tabButtons;
    int pointsSubscription = 0;
};
