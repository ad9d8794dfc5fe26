#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

// The follow-us panel: each button opens one of the game's social pages in the system's browser;
// the first opening of any of them pays a one-time money bonus, stored as "SocialBonus".
class FollowUs : public engine::Behaviour {
public:
    static constexpr const char* kBonusKey = "SocialBonus";
    int bonus = 15000;
    engine::Ref<engine::Text> bonusText;
    // The page addresses, settings of the release (content reads them from the game's config).
    std::string vkPage, fbPage, youTubePage;

    static bool BonusUsed();
    static void SetBonusUsed(bool used);

    void ChangeText();
    void openVkPage() { Open(vkPage, "VK"); }
    void openFBPage() { Open(fbPage, "Facebook"); }
    void openYouTubePage() { Open(youTubePage, "YouTube"); }

    void Start() override { ChangeText(); }

private:
    // A page without an address is not opened and pays nothing (logged).
    void Open(const std::string& address, const char* network);
};
