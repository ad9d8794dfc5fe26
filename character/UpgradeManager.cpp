/*
 * Drives the upgrade screen from its stat groups, the upgrade list and the player's stored points.
 * Enabling it builds the tabs, opens the first group and subscribes to point changes; a tab click
 * goes through SetGroup, which rebuilds the rows and then refreshes them. A raise click spends one
 * point, stores the stat, updates the player and refreshes the rows again. Rows are tied to their
 * stat, not to a pointer into the list, so each refresh looks the data up anew.
 */
#include "character/UpgradeManager.h"

#include <string>

#include "character/Player.h"
#include "character/PlayerManager.h"
#include "character/StatsManager.h"
#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/PlayerInfoManager.h"

namespace {

// Upper case for ASCII and Cyrillic letters of UTF-8 text (the stat names are Latin or Russian).
std::string ToUpper(const std::string& text) {
    // Both Cyrillic cases take two bytes in UTF-8, so the result has the same length as the input.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 'a' + 'A');
        } else if ((c == 0xD0 || c == 0xD1) && i + 1 < text.size()) {
            // Joins the low 5 bits of the lead byte with the low 6 of the next. For я, 0xD1 0x8F
            // gives 0x44F, less 0x20 is 0x42F, written back as 0xD0 0xAF: the lead byte can change
            // too, so both are rebuilt. A lead byte at the very end of the text falls through and
            // is copied as it is.
            unsigned int cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            if (cp >= 0x430 && cp <= 0x44F) cp -= 0x20;       // а..я
            else if (cp >= 0x450 && cp <= 0x45F) cp -= 0x50;  // ѐ..џ, ё among them
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void DestroyChildren(engine::Transform* holder) {
    if (!holder) return;
    for (int i = 0; i < holder->ChildCount(); ++i) engine::Destroy(&holder->GetChild(i)->gameObject());
}

}  // namespace

void UpgradeManager::OnEnable() {
    Init();
    if (PlayerInfoManager* info = PlayerInfoManager::Instance())
        pointsSubscription = info->AddOnValueChangedEvent(PlayerInfoType::UpgradePoints, *this,
                                                          [this](int32_t value) { OnSPvalueChange(value); });
}

void UpgradeManager::OnDisable() {
    if (PlayerInfoManager* info = PlayerInfoManager::Instance(); info && pointsSubscription != 0)
        info->RemoveOnValueChangedEvent(PlayerInfoType::UpgradePoints, pointsSubscription);
    // Zero marks no subscription, so a second disable has nothing to remove.
    pointsSubscription = 0;
}

void UpgradeManager::Init() {
    m_CurrentGroup = 0;
    // The screen belongs to the game scene, which has the player interactions.
    if (const IPlayerInteractions* interactions = Services::Current().interactions.Get(); interactions && interactions->Present()) {
        InitTabButtons();
        SetGroup(0);
    }
}

void UpgradeManager::InitTabButtons() {
    DestroyChildren(m_TabButtonHolder.Get());
    // Cleared before the template check, so a missing template leaves an empty list and not
    // references to the old buttons.
    tabButtons.clear();
    StatGroupButton* templ = m_StatGroupButtonObject.Get();
    if (!templ) {
        engine::Log::Error("UpgradeManager: no group button template");
        return;
    }
    for (int i = 0; i < static_cast<int>(m_StatGroups.size()); ++i) {
        StatGroupButton* button = engine::Instantiate(*templ, m_TabButtonHolder.Get());
        // A missing group still gets a button, without an icon, which keeps button positions equal
        // to group indexes.
        if (m_StatGroups[static_cast<size_t>(i)]) button->SetIcon(m_StatGroups[static_cast<size_t>(i)]->m_Icon);
        if (engine::Button* click = button->m_Button.Get()) click->OnClick().AddListener(*this, [this, i] { SetGroup(i); });
        tabButtons.emplace_back(button);
    }
}

void UpgradeManager::SetGroup(int index) {
    // Tab clicks carry the index from when the buttons were made, so it is checked against the
    // present group count. A bad index leaves the current view as it was.
    if (index < 0 || index >= static_cast<int>(m_StatGroups.size())) {
        engine::Log::Error("UpgradeManager: there is no stat group " + std::to_string(index));
        return;
    }
    m_CurrentGroup = index;
    CreateView();
    UpdateViews();
}

// Needs m_CurrentGroup to be a valid index, which SetGroup checks beforehand. The old rows are
// removed first, so a missing group or template leaves the content empty.
void UpgradeManager::CreateView() {
    DestroyChildren(m_ContentHolder.Get());
    m_Records.clear();
    const auto& group = m_StatGroups[static_cast<size_t>(m_CurrentGroup)];
    StatItemView* templ = m_StatItemViewObject.Get();
    if (!group) return;
    if (!templ) {
        engine::Log::Error("UpgradeManager: no stat view template");
        return;
    }
    for (StatsList stat : *group) {
        // A stat without an upgrade row has nothing to raise; showing it would spend points on nothing.
        if (!Row(stat)) {
            engine::Log::Error("UpgradeManager: the upgrade list has no row for " + engine::EnumName(stat));
            continue;
        }
        const StatIcon definition = m_StatDefenition ? m_StatDefenition->GetDefinition(stat) : StatIcon{};
        StatItemView* view = engine::Instantiate(*templ, m_ContentHolder.Get());
        view->SetIcon(definition.icon);
        view->SetName(ToUpper(definition.statShowName));
        if (engine::Button* raise = view->m_RaiseButton.Get())
            raise->OnClick().AddListener(*this, [this, stat] {
                // The row is looked up at the click, since a pointer taken while building the view
                // could be stale by then.
                if (const StatsMas* row = Row(stat)) RaiseStat(*row);
            });
        m_Records.push_back(Record{engine::Ref<StatItemView>(view), stat});
    }
}

void UpgradeManager::UpdateViews() {
    for (const Record& record : m_Records) {
        StatItemView* view = record.view.Get();
        const StatsMas* row = Row(record.stat);
        // A view already destroyed or a stat whose row has left the list is passed over; the other
        // rows still refresh.
        if (!view || !row) continue;
        view->SetMaxProgress(row->MaxPoints());
        view->SetProgress(StatsManager::GetSpentPoints(*row));
        const bool can = CanRaiseStat(*row);
        view->SetActivePlus(can);
        if (engine::Button* raise = view->m_RaiseButton.Get()) {
            raise->SetInteractable(can);
            engine::Graphic* image = raise->TargetGraphic();
            if (!image) image = raise->GetComponent<engine::Image>();
            if (image) image->SetColor(can ? m_ColorCanRaise : m_ColorCanNotRaise);
        }
    }
}

bool UpgradeManager::CanRaiseStat(const StatsMas& stat) const {
    // Checked before the static UpgradePoints call, so without a manager the answer is simply no.
    if (!PlayerInfoManager::Instance()) return false;
    return PlayerInfoManager::UpgradePoints() > 0 && StatsManager::GetSpentPoints(stat) < stat.MaxPoints();
}

void UpgradeManager::RaiseStat(const StatsMas& stat) {
    if (!CanRaiseStat(stat)) return;
    const StatsList which = stat.stat;
    // Taken before the stores below. With 3 points left and 2 already spent on the stat, 2 points
    // remain and 3 is saved.
    const int32_t spent = StatsManager::GetSpentPoints(stat) + 1;
    PlayerInfoManager::SetUpgradePoints(PlayerInfoManager::UpgradePoints() - 1);
    StatsManager::SaveStat(which, spent);
    // The body on screen takes the raised value now, not at its next set-up.
    if (PlayerManager* players = PlayerManager::Instance(); players && players->Player) players->Player->UpdateStats(true);
    // The point change can refresh the rows through the subscription before SaveStat has run, so
    // this last refresh shows the new progress.
    UpdateViews();
}

void UpgradeManager::OnSPvalueChange(int32_t /*value*/) { UpdateViews(); }

StatsMas* UpgradeManager::Row(StatsList stat) const { return m_StatList ? m_StatList->GetStatMas(stat) : nullptr; }
