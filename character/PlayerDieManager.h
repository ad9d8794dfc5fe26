#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/DamageType.h"
#include "common/Faction.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "common/IEvent.h"
#include "ui/MenuPanelManager.h"

class Player;

// Everything between the player's death and the moment the user has control again: the dark
// screen, the choice of the respawn (port, police, hospital), the typed message, the price or the
// rewarded free respawn, and the death report.
class PlayerDieManager
    : public engine::Behaviour,
      public engine::SceneInstance<PlayerDieManager, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    struct UILinks {
        engine::Ref<MenuPanelManager> MenuManager;
        engine::Ref<engine::Animator> DeadPanel;
        engine::Ref<engine::Image> BlackScreen;
        engine::Ref<engine::Text> DeadMessageText;
    };
    struct RagdolChanger {
        DamageType LastHitDamageType = DamageType::Instant;
        engine::Ref<engine::GameObject> ChangedRagdoll;
    };
    struct RessurectInfo {
        engine::Ref<engine::Transform> RessurectTransform;
        int32_t RessurectCost = 0;
        bool WeaponLost = false;
    };

    static constexpr float DeadEventDelay = 2.0f;

    UILinks Links;
    float BlackScreenLevel = 1;
    float FadeSpeed = 0.1f;
    std::string DeadMessage = "WASTED";
    float TextTypingDelay = 0.2f;
    float WaitingTime = 1;
    bool LostWeaponAfterDead = true;
    int32_t HospitalRessurectCost = 500;
    engine::Ref<engine::Transform> HospitalRessurectPoint;
    int32_t PoliceRessurectCost = 1000;
    engine::Ref<engine::Transform> PoliceRessurectPoint;
    std::vector<engine::Ref<engine::Transform>> Ports;
    bool dieInCar = false;
    std::vector<RagdolChanger> RagdolChangers;
    engine::Event<float> PlayerDiedEvent;
    engine::Event<float> PlayerResurrectEvent;
    engine::Event<> OnPlayerDieEvent;
    bool deadEventTriggered = false;
    RessurectInfo currentRessurectInfo;

    Player* player() const;

    void OnPlayerDie();
    engine::GameObject* GetSpecificRagdoll(DamageType lastDamageType) const;
    void ResetPanel();
    void ChangeRessurectInfo();
    void RessurectPlayer();
    void PayRessurectCost(bool answer);
    // The kind of death reported for the current death (captured when it began).
    DethType ReportedDeathType() const;
    // The sequence is running (from the death to the report).
    bool SequenceRunning() const { return running_; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine OnPlayerDieCoroutine();
    void SetScreenAlpha(float alpha);
    float ScreenAlpha() const;

    // The cause of the current death, taken when it began: a later hit must not change it.
    DamageType causeType_ = DamageType::Instant;
    bool causePolice_ = false;
    engine::RoutineHandle routine_;
    bool running_ = false;
    bool respawned_ = false;
    engine::Ref<engine::Animator> rememberedPanel_;
};
