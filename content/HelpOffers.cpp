/*
 * Builds the help-offer manager with its offers as child objects. The root is kept inactive while
 * the children are made and given their messages, the manager is added after them, and activating
 * the root then wakes the finished group at once.
 */
#include "content/HelpOffers.h"

#include "engine/core/GameObject.h"
#include "missions/HelpfullAdsManager.h"

namespace content {

namespace {

// The typed component is returned so that the caller can still change its fields while the root
// sleeps.
template <class T>
T* Help(engine::GameObject& root, const char* name, const char* message) {
    T* help = engine::GameObject::Create(name, &root.transform())->AddComponent<T>();
    help->Message = message;
    return help;
}

}  // namespace

void BuildHelpOffers(const CityLayout&) {
    engine::GameObject* managers = engine::GameObject::Find("Managers");
    // Without a "Managers" object the root simply gets no parent.
    engine::GameObject* root = engine::GameObject::Create("HelpfullAdsManager", managers ? &managers->transform() : nullptr);
    root->SetActive(false);  // the manager takes its helps from its children when it wakes
    Help<HealingAds>(*root, "HealingAds", "Low on health? Watch a video to heal.");
    Help<TimeAds>(*root, "TimeAds", "Running out of time? Watch a video for more.");
    Help<SecondBreathAds>(*root, "SecondBreathAds", "Out of breath? Watch a video to get your stamina back.");
    Help<RepairAds>(*root, "RepairAds", "Your ride is wrecked. Watch a video to repair it?");
    Help<MoneyAds>(*root, "MoneyAds", "Short of cash? Watch a video for $300.");
    Help<AmmoAds>(*root, "AmmoAds", "Out of ammo? Watch a video for more.");
    Help<RessurectAds>(*root, "RessurectAds", "Watch a video to get back on your feet for free?");
    auto* freeMoney = Help<MoneyAds>(*root, "FreeMoneyAds", "Watch a video for $300?");
    // Three offers share the MoneyAds class; these two are told apart from the plain one by a kind
    // of their own, set before the manager wakes.
    freeMoney->AdsType = HelpfullAdsType::FreeMoney;
    auto* freeGems = Help<MoneyAds>(*root, "FreeGemsAds", "Watch a video for 300 gems?");
    freeGems->AdsType = HelpfullAdsType::FreeGems;
    freeGems->ByGems = true;
    root->AddComponent<HelpfullAdsManager>();
    root->SetActive(true);
}

}  // namespace content
