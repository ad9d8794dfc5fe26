/*
 * Shows two panels that come up by themselves and stop once the player has answered them. In both,
 * Awake hides the panel through its canvas group, and Start then either reveals it or deactivates
 * the object, going by a flag kept in BaseProfile. The button handlers store that flag, so later
 * starts take the deactivating branch. The privacy panel also keeps the music muted until its
 * accept routine ends or it is destroyed.
 */
#include "services/OneTimePanels.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "framework/BaseProfile.h"
#include "framework/PerformanceDetecting.h"
#include "framework/SoundManager.h"
#include "framework/TimeManager.h"
#include "services/AnalyticsManager.h"

namespace {

void Visible(engine::CanvasGroup* group, bool on) {
    if (!group) return;
    group->SetAlpha(on ? 1.0f : 0.0f);
    group->SetInteractable(on);
}

void PolicyEvent(const char* value) {
    using namespace Common::Analytics;
    if (BaseAnalyticsManager* analytics = BaseAnalyticsManager::Instance())
        analytics->SendEvent(AnalyticEventActionType::AM, "PPolicy", value);
}

}  // namespace

// --- privacy -----------------------------------------------------------------------------------

void PrivacyViewController::Awake() {
    if (!m_CanvasGroup) m_CanvasGroup.Reset(GetComponent<engine::CanvasGroup>());
    Visible(m_CanvasGroup.Get(), false);
}

void PrivacyViewController::Start() {
    // Until the device check has run, the panel goes away with nothing stored, so a later start
    // can still offer it.
    if (PerformanceDetecting::Detected() && !BaseProfile::ResolveValue<bool>(ConfirmedKey, false)) {
        SoundManager::instance().SetMusicMuted(true);
        Visible(m_CanvasGroup.Get(), true);
        PolicyEvent("Showed");
        return;
    }
    gameObject().SetActive(false);
}

void PrivacyViewController::OpenLink() {
    engine::Application::OpenURL(m_Link);
    PolicyEvent("OpenLink");
}

void PrivacyViewController::Confirm() {
    // Stored before the sound plays, so leaving the scene during the wait does not lose the
    // answer.
    BaseProfile::StoreValue(true, ConfirmedKey);
    Visible(m_CanvasGroup.Get(), false);
    StartCoroutine(AcceptThenLeave());
    PolicyEvent("Confirmed");
}

engine::Routine PrivacyViewController::AcceptThenLeave() {
    float wait = 0;
    if (m_AcceptSound) {
        engine::AudioSource::PlayClipAtPoint(m_AcceptSound, transform().Position());
        wait = m_AcceptSound->Length();
    }
    co_await engine::WaitForSecondsRealtime{wait};
    SoundManager::instance().SetMusicMuted(false);
    gameObject().SetActive(false);
}

void PrivacyViewController::OnDestroy() {
    StopAllCoroutines();
    // Stopping the routines may have cancelled the unmute in AcceptThenLeave, so it is made up for
    // here.
    if (SoundManager::instance().MusicMuted()) SoundManager::instance().SetMusicMuted(false);
}

// --- rating ------------------------------------------------------------------------------------

void RateGamePanel::Awake() {
    if (!canvasGroup) canvasGroup.Reset(GetComponent<engine::CanvasGroup>());
    Visible(canvasGroup.Get(), false);
}

void RateGamePanel::Start() {
    // The comparison is strict: with the default of 24, hour 24 still hides the panel and hour 25
    // shows it.
    if (!BaseProfile::ResolveValue<bool>(ShownKey, false) && TimeManager::GetHoursFromFirstGame() > hoursAfterWhichShowPanel)
        Visible(canvasGroup.Get(), true);
    else
        gameObject().SetActive(false);
    link = std::string("https://play.example.com/store/apps/details?id=") + ApplicationId;
}

void RateGamePanel::OpenLink() {
    engine::Application::OpenURL(link);
    gameObject().SetActive(false);
    BaseProfile::StoreValue(true, ShownKey);
}

void RateGamePanel::HidePanel() {
    gameObject().SetActive(false);
    BaseProfile::StoreValue(true, ShownKey);
}
