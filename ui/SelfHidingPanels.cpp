/*
 * Drives small UI and effect behaviours frame by frame: a canvas group that fades by what other
 * panels do, an object that switches itself off after a countdown, and particles simulated by hand
 * at a near-zero time scale. A component reference left unset is looked up on the own object,
 * while one set beforehand is kept.
 */
#include "ui/SelfHidingPanels.h"

#include "engine/core/Time.h"

namespace Game::UI {

void UIHiderComponent::Awake() {
    if (!m_CanvasGroup) m_CanvasGroup.Reset(GetComponent<engine::CanvasGroup>());
}

void UIHiderComponent::SetVisible(bool visible) {
    engine::CanvasGroup* group = m_CanvasGroup.Get();
    if (!group) return;
    group->SetAlpha(visible ? 1.0f : 0.0f);
    group->SetInteractable(visible);
}

void UIPanelHide::Awake() {
    if (!m_AnimationTarget) m_AnimationTarget.Reset(GetComponent<engine::CanvasGroup>());
}

void UIPanelHide::Update() {
    engine::CanvasGroup* group = m_AnimationTarget.Get();
    if (group) {
        const float dt = engine::Time::UnscaledDeltaTime();
        // This uses the hide value from the previous scan, as the new scan runs below. Fading out,
        // a 0.02 s frame takes 0.1 off the alpha.
        group->SetAlpha(group->Alpha() + dt * (hide ? -kFadeOutPerSecond : kFadeInPerSecond));
        group->SetBlocksRaycasts(!hide);
    }
    hide = false;
    for (auto& observed : m_ObservObjects)
        if (engine::GameObject* go = observed.Get(); go && go->ActiveInHierarchy()) hide = true;
}

}  // namespace Game::UI

void TurnOffIn10sec::OnEnable() {
    timer = timeDelay;
    isTimerOn = true;
}

void TurnOffIn10sec::Update() {
    if (!isTimerOn) return;
    timer -= engine::Time::DeltaTime();
    if (timer > 0) return;
    timer = timeDelay;
    isTimerOn = false;
    gameObject().SetActive(false);
}

void UnscaledTimeParticle::OnEnable() {
    if (!m_ParticleSystem) m_ParticleSystem.Reset(GetComponent<engine::ParticleSystem>());
}

void UnscaledTimeParticle::Update() {
    if (engine::Time::TimeScale() >= 0.01f) return;
    if (engine::ParticleSystem* particles = m_ParticleSystem.Get()) particles->Simulate(engine::Time::UnscaledDeltaTime(), true, false);
}
