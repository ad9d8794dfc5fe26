#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/GameItems.h"
#include "framework/SlowUpdateProc.h"

// One running power-up on the HUD: its icon, a fill that grows as the time runs out and the time
// left ("2m" from a minute up, else two-digit seconds). It follows its own countdown per frame
// and snaps back to the item's stored seconds when they drift apart by more than 4. A tap shows
// the item's description with the time left beside it for 3 seconds.
class PowerUpTimeStatusItem : public engine::Behaviour, public engine::IPointerClickHandler {
public:
    static constexpr float MaxTimeDiff = 4;
    static constexpr float DescriptionShowedTime = 3;

    int32_t CurrentPowerUp = 0;  // item ID
    engine::Ref<engine::Image> ShowedImage;
    engine::Ref<engine::Image> Filler;
    engine::Ref<engine::Text> TimerText;
    bool ShowDescriptionOnClick = true;
    float remainingTime = 0;
    int32_t lastRemMin = -1;
    int32_t lastRemSec = -1;

    void Init(const GameItemPowerUp& powerUp);
    void Update() override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void ShowDescription();

    // The timer text for seconds left ("2m" at 150, "59" at 59.5, "00" at or below 0).
    static std::string TimerTextFor(float seconds);
    // The fill for seconds left of a duration: 1 - min(left / duration, 1); full at a duration of
    // 0 or less and when the left time is negative.
    static float FillFor(float seconds, int32_t duration);
    // The description box text: description + " (mm:ss)".
    static std::string DescriptionFor(const GameItemPowerUp& powerUp, float seconds);
};

// The HUD's list of running power-ups: every 2 seconds of physics time it drops the rows of
// power-ups that went off and adds rows for new ones (up to MaxShowedItemsCount, only those
// with at most MinRemainingDurationToShow seconds left when that is set).
class PowerUpTimeStatusPanel : public engine::Behaviour {
public:
    static constexpr float CheckActualPowerUpPeriod = 2;

    engine::Ref<engine::Transform> ContentContainer;
    engine::Ref<engine::GameObject> StatusItemPrefab;
    float AdditionalAspectRatio = 0.5f;
    int32_t MaxShowedItemsCount = 0;
    int32_t MinRemainingDurationToShow = 0;

    std::vector<int32_t> trackedPowerUps;
    std::map<int32_t, engine::Ref<PowerUpTimeStatusItem>> powerUpToStatus;
    float aspectRatio = 0;  // tracked count + AdditionalAspectRatio while something is shown

    void Awake() override;
    void OnEnable() override { Check(); }
    void FixedUpdate() override { slowUpdateProc_.ProceedOnFixedUpdate(); }

    void Check();
    void Fill();

private:
    void Release(int32_t id);
    SlowUpdateProc slowUpdateProc_;
};
