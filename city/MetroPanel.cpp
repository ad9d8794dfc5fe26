/*
 * Runs the station choice. Opening hands the panel to the menu manager; enabling it pauses the
 * game, resizes the stations' marks and tints them through IMetroMark. A picked mark arrives in
 * MarkClicked, which sets the destination in MetroManager or starts the ride, then recolours the
 * marks. Update watches that destination and pulses its mark, and disabling gives the marks their
 * map look back.
 */
#include "city/MetroPanel.h"

#include <algorithm>

#include "character/HitEntity.h"
#include "common/Services.h"
#include "engine/core/Time.h"
#include "ui/MenuPanelManager.h"
#include "ui/UIGame.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {
IMetroMark* MarkOf(Metro* metro) { return metro ? metro->MetroMark.Get() : nullptr; }
}  // namespace

void MetroPanel::Open() {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    if (pim && pim->Player && pim->Player->IsDead()) return;
    if (MenuPanelManager* menu = MenuManager.Get(); menu && MetroPaneleAnimator) menu->OpenPanel(MetroPaneleAnimator.Get());
}

void MetroPanel::OnEnable() {
    if (!manager && MetroManager::InstanceExists()) manager.Reset(&MetroManager::Instance());
    MetroManager* m = manager.Get();
    if (!m) return;
    // Set only once a manager is found, so OnDisable resumes the game only after an OnEnable that
    // got this far.
    shown_ = true;
    if (UIGame* ui = UIGame::Instance()) ui->Pause();
    for (auto& metro : m->Metros)
        if (IMetroMark* mark = MarkOf(metro.Get())) mark->SetIconScale(MetroMapMarkScale);
    CheckSelected();
}

void MetroPanel::OnDisable() {
    if (!shown_) return;
    shown_ = false;
    if (UIGame* ui = UIGame::Instance()) ui->Resume();
    if (MetroManager* m = manager.Get())
        for (auto& metro : m->Metros)
            if (IMetroMark* mark = MarkOf(metro.Get())) {
                mark->SetIconScale(MetroMapMarkDefaultScale);
                mark->SetIconColor(m_DefaultColor);
            }
    // With no animated station remembered, the first Update of the next opening sees a chosen
    // destination as new and starts its pulse from zero.
    animatedMetro = {};
    if (IMetroMap* map = Services::Current().metroMap.Get()) map->ChangeMapSize(false);
}

void MetroPanel::CheckSelected() {
    MetroManager* m = manager.Get();
    if (!m) return;
    for (auto& metro : m->Metros) {
        IMetroMark* mark = MarkOf(metro.Get());
        if (!mark) continue;
        // Tested before the destination: a station that is both keeps the current station's
        // colour.
        if (metro.Get() == m->CurrentMetro.Get()) mark->SetIconColor(CurrentColor);
        else if (metro.Get() == m->TerminusMetro.Get()) mark->SetIconColor(SelectedColor);
        else mark->SetIconColor(m_DefaultColor);
    }
}

void MetroPanel::MarkClicked(Metro& metro) {
    MetroManager* m = manager.Get();
    if (!m || !m->InMetro) return;
    if (m->TerminusMetro.Get() == &metro) m->TakeTheSubway();
    else m->SetTerminus(metro);
    CheckSelected();
}

void MetroPanel::Update() {
    MetroManager* m = manager.Get();
    Metro* terminus = m ? m->TerminusMetro.Get() : nullptr;
    if (animatedMetro.Get() != terminus) {
        // The old mark may be caught in mid-pulse, so its size is put back here; its colour is
        // left to CheckSelected.
        if (IMetroMark* old = MarkOf(animatedMetro.Get())) old->SetIconScale(MetroMapMarkScale);
        animatedMetro.Reset(terminus);
        timer = 0;
    }
    IMetroMark* mark = MarkOf(terminus);
    if (!mark) return;
    // The game is paused under the panel: the pulse runs on the physics step, not on game time.
    const float step = engine::Time::FixedDeltaTime();
    timer += step;
    const AnimationSetup& a = AnimationSettings;
    // With timePerFrame 2 and Scale 2, a timer below 1 heads for StartColor at twice the panel
    // size, and from 1 to 2 for EndColor at the plain size.
    const bool growing = timer < a.timePerFrame * 0.5f;
    const engine::Color towards = growing ? a.StartColor : a.EndColor;
    const float scaleTo = growing ? MetroMapMarkScale * a.Scale : MetroMapMarkScale;
    const engine::Color c = mark->IconColor();
    // Each step closes part of the remaining gap: a step of 0.02 s covers 16 % of the colour's and
    // 4 % of the scale's. The clamp keeps a long step from overshooting.
    mark->SetIconColor(c + (towards - c) * std::clamp(step * 8, 0.0f, 1.0f));
    mark->SetIconScale(mark->IconScale() + (scaleTo - mark->IconScale()) * std::clamp(2 * step, 0.0f, 1.0f));
    if (timer >= a.timePerFrame) timer = 0;
}
