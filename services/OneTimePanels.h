#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"

// The privacy-policy consent, offered until the player confirms it (once the device check has
// run): the music is muted while it shows.
class PrivacyViewController : public engine::Behaviour {
public:
    static constexpr const char* ConfirmedKey = "PPConfirmed";
    std::string m_Link = "https://open-city.example.com/privacy";
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
    std::shared_ptr<engine::AudioClip> m_AcceptSound;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OpenLink();
    // Stored at once; the panel goes after the accept sound.
    void Confirm();

private:
    engine::Routine AcceptThenLeave();
};

// The store-rating offer, shown once after the player's first day of play.
class RateGamePanel : public engine::Behaviour {
public:
    static constexpr const char* ShownKey = "RateGamePanelShown";
    static constexpr const char* ApplicationId = "city.open.game";
    int hoursAfterWhichShowPanel = 24;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    std::string link;

    void Awake() override;
    void Start() override;
    void OpenLink();
    void HidePanel();
};
