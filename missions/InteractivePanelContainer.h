#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class DataMaster;
class DateMaster;
class GameItemProperty;
class MarkForProperty;

// The property panel: name, picture, description, price, income, period and the time left of the
// property whose map mark was tapped; buying it, collecting its income once a period is over and
// teleporting to it. Money moves only against the server-derived time: without it nothing is
// bought or paid.
class InteractivePanelContainer
    : public engine::Behaviour,
      public engine::SceneInstance<InteractivePanelContainer, engine::Registration::LastWins, engine::WhenMissing::FindInScene> {
public:
    engine::Ref<engine::Text> Income, Price, Period, Description, NameProperty, Remaining, WaitingText;
    engine::Ref<MarkForProperty> CurrentProperty;
    engine::Ref<engine::GameObject> Panel;  // the panel shown while a property is open
    engine::Ref<engine::GameObject> PricePanel, WaitingPanel, DontHaveMoneyPanel;
    engine::Ref<engine::Button> CheckedButton, TeleportButton;
    engine::Ref<engine::Image> ImageOfProperty, PriceIcon;
    bool _collectStatus = false;
    // Set by a teleport; the black-screen fade clears it.
    static inline bool TeleportState = false;
    static inline const bool kResetsTeleport = engine::ProcessState::OnReset([] { TeleportState = false; });

    static constexpr const char* kWaitingText = "WAITING FOR THE TIME SERVER...";
    static constexpr const char* kNoServerText = "NO TIME SERVER: NOTHING CAN BE BOUGHT OR PAID";

    void SetValues(GameItemProperty& gameItemProperty, engine::GameObject* markObject);
    void Buy();
    void SetMoney();
    void Teleport();
    void SetDefaultValue();
    void CheckSetTrigger();
    // Closes the panel when the open property's mark reports no internet; true when it closed.
    bool CheckInternet();

    GameItemProperty* OpenProperty() const;
    bool IsOpen() const { return openItem_ != 0; }
    // "h:m:s" of a balance in ticks (whole days not shown).
    static std::string RemainingText(int64_t balanceTicks);
    // The player may teleport: on foot, on the ground, not flying, not wanted by the police.
    static bool TeleportAllowed();

    void Awake() override;
    void OnDestroy() override { UnregisterInstance(); }
    void Update() override;

private:
    void RefreshTimeStatus();

    int32_t openItem_ = 0;
    engine::Ref<DataMaster> dataMaster_;
    engine::Ref<DateMaster> dateMaster_;
};
