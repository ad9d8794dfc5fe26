#pragma once
#include <functional>
#include <string>
#include <vector>

#include "common/HelpfullAdsType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

// One kind of help a rewarded video pays for; the help manager finds them among its children.
class HelpfulAds : public engine::Behaviour {
public:
    // The question of the yes/no dialog.
    std::string Message;
    virtual HelpfullAdsType HelpType() const { return HelpfullAdsType::None; }
    virtual void HelpAccepted() {}
};

class HealingAds : public HelpfulAds {
public:
    float HealProcent = 0.25f;
    HelpfullAdsType HelpType() const override { return HelpfullAdsType::Heal; }
    void HelpAccepted() override;
};

class TimeAds : public HelpfulAds {
public:
    float ProcentTime = 0.25f;
    HelpfullAdsType HelpType() const override { return HelpfullAdsType::Time; }
    void HelpAccepted() override;
};

class SecondBreathAds : public HelpfulAds {
public:
    float RecoveryProcent = 0.5f;
    HelpfullAdsType HelpType() const override { return HelpfullAdsType::Stamina; }
    void HelpAccepted() override;
};

class RepairAds : public HelpfulAds {
public:
    float RepairProcent = 0.5f;
    HelpfullAdsType HelpType() const override { return HelpfullAdsType::VehicleRepair; }
    void HelpAccepted() override;
};

// Money, or gems; the free buttons use it with FreeMoney / FreeGems.
class MoneyAds : public HelpfulAds {
public:
    HelpfullAdsType AdsType = HelpfullAdsType::Money;
    bool ByGems = false;
    int AddedMoney = 300;
    HelpfullAdsType HelpType() const override { return AdsType; }
    void HelpAccepted() override;
};

class AmmoAds : public HelpfulAds {
public:
    HelpfullAdsType HelpType() const override { return HelpfullAdsType::Ammo; }
    void HelpAccepted() override;
};

// The caller's answer brings the player back; the help itself does nothing.
class RessurectAds : public HelpfulAds {
public:
    HelpfullAdsType HelpType() const override { return HelpfullAdsType::Ressurect; }
};

// Offers a help for a rewarded video: at most one offer per cool-down, asked in the shared yes/no
// dialog, applied once the video was watched.
class HelpfullAdsManager : public engine::Behaviour,
                           public engine::SceneInstance<HelpfullAdsManager, engine::Registration::FirstWins,
                                                        engine::WhenMissing::ReturnNull> {
public:
    using Callback = std::function<void(bool)>;

    float HelpTimerLength = 60;
    std::vector<engine::Ref<HelpfulAds>> helps;
    float lastHelpTime = 0;

    // The registered manager, or null with "HelpfullAdsManager is not initialized" logged.
    static HelpfullAdsManager* Get();

    bool IsReady() const;
    HelpfulAds* GetAdsByType(HelpfullAdsType type) const;
    // The callback (may be empty) gets true after the help was applied, false when the offer was
    // impossible, declined or the video could not be shown.
    void OfferAssistance(HelpfullAdsType type, Callback callback = {});
    void SelectionChoosed(bool accepted);
    void CallbackResolver();
    // An offer waits for the player's answer or for its video.
    bool OfferOpen() const { return phase_ != Phase::Idle; }

    void Awake() override;
    void OnDestroy() override { UnregisterInstance(); }

private:
    enum class Phase { Idle, Asking, Watching };
    void Answer(bool helped);
    static bool DialogShown();

    Callback lastCallback_;
    engine::Ref<HelpfulAds> lastHelpfulAds_;
    Phase phase_ = Phase::Idle;
};
