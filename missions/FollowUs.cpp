/*
 * Opens a page address and, the first time one is opened, adds the bonus to the player's money;
 * one stored flag, shared by all the buttons, decides both the payment and the caption.
 */
#include "missions/FollowUs.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "framework/PlayerInfoManager.h"
#include "framework/PlayerPrefsX.h"

bool FollowUs::BonusUsed() { return PlayerPrefsX::GetBool(kBonusKey, false); }
void FollowUs::SetBonusUsed(bool used) { PlayerPrefsX::SetBool(kBonusKey, used); }

void FollowUs::ChangeText() {
    if (engine::Text* text = bonusText.Get())
        text->SetText(BonusUsed() ? "Follow us" : "Follow us to get bonuses " + std::to_string(bonus) + " money");
}

void FollowUs::Open(const std::string& address, const char* network) {
    if (address.empty()) {
        engine::Log::Error(std::string("Follow us: no page address for ") + network + " is set; nothing opened");
        return;
    }
    engine::Application::OpenURL(address);
    if (!BonusUsed()) {
        // Once this is stored, a later call for any network skips the payment.
        SetBonusUsed(true);
        if (PlayerInfoManager* counters = PlayerInfoManager::Instance()) counters->ChangeInfoValue(PlayerInfoType::Money, bonus, false);
    }
    ChangeText();
}
