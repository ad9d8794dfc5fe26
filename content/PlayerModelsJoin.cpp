/*
 * Fills two slots of the service table with thin adapters over the player manager and the combo
 * manager. The adapters keep no state: each call looks its manager up again, so they can be joined
 * before a manager exists and then do little or nothing.
 */
#include "content/PlayerModelsJoin.h"

#include <memory>

#include "character/PlayerManager.h"
#include "common/Services.h"
#include "framework/Preferences.h"
#include "common/WeaponEnumerations.h"
#include "engine/persist/Serial.h"
#include "weapons/Combos.h"

namespace content {

namespace {

class CharacterModels final : public ICharacterModels {
public:
    // Without a player (the menu, a test of the items alone) only the stored choice changes.
    void SetCharacterModel(int index, bool permanent) override {
        if (PlayerManager* players = PlayerManager::Instance()) players->SetCharacterModel(index, permanent);
        else if (permanent) Preferences::Instance().SetCharacterModelIndex(index);
    }
    int ShownCharacterModel() const override {
        // Without a player the answer is -1, even when a stored choice exists.
        PlayerManager* players = PlayerManager::Instance();
        return players ? players->currentlySelectedModelIndex : -1;
    }
};

// The id carries which streak it listens to: the weapon streak's ids are odd.
class ComboReports final : public IComboReports {
public:
    int SubscribeCombo(bool weaponCombo, std::function<void(const std::string&, int)> report) override {
        ComboManager* combos = ComboManager::Instance();
        // 0 means nothing was subscribed; UnsubscribeCombo ignores it.
        if (!combos) return 0;
        ComboDelegate& streak = weaponCombo ? combos->WeaponComboEvent : combos->OverallComboEvent;
        const int id = streak.Add([report = std::move(report)](const ComboInfo& info) {
            report(engine::EnumName(info.WeaponNameInList), info.ComboMultiplier);
        });
        // Doubling leaves the lowest bit for the streak: id 3 becomes 7 for the weapon streak and
        // 6 for the overall one. UnsubscribeCombo reads the bit with % 2 and gets 3 back with / 2.
        return id * 2 + (weaponCombo ? 1 : 0);
    }
    void UnsubscribeCombo(int id) override {
        ComboManager* combos = ComboManager::Instance();
        if (!combos || id <= 0) return;
        (id % 2 ? combos->WeaponComboEvent : combos->OverallComboEvent).Remove(id / 2);
    }
    void ShowComboMeter(int multiplier, const std::string& weapon, bool off) override {
        if (ComboManager* combos = ComboManager::Instance()) combos->UpdateComboMeter(multiplier, weapon, off);
    }
};

}  // namespace

void JoinPlayerModelsAndCombos(Services& table) {
    // A slot that is already joined keeps its implementation, so a repeated call changes nothing.
    if (!table.characterModels.Joined()) table.characterModels.Join(std::make_unique<CharacterModels>());
    if (!table.comboReports.Joined()) table.comboReports.Join(std::make_unique<ComboReports>());
}

}  // namespace content
