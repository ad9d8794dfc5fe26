/*
 * Steps through a list of frames: StartMove starts the parts of the current one, a part that ends
 * itself reports to CheckFrame, and StopFrame closes the frame and starts the next. StopScene and
 * StopAllFrame are the two exits, and init lets just one of them run per Init. Starting a part can
 * end it at once, so these methods may be re-entered from their own loops.
 */
#include "city/Cutscene.h"

#include <algorithm>

#include "character/HitEntity.h"
#include "city/CutscenePanel.h"
#include "engine/core/Time.h"
#include "vehicles/PlayerInteractionsManager.h"

void Cutscene::Init(CutsceneManager& manager) { mainManager.Reset(&manager); }

void Cutscene::StartScene() { IsPlaying = true; }

void Cutscene::EndScene(bool isCheck) {
    IsPlaying = false;
    if (isCheck)
        if (CutsceneManager* manager = mainManager.Get()) manager->CheckFrame(*this);
}

void CutsceneManager::Init(Callback cb, Callback forcedCallback) {
    // A second Init first drops the old death subscription, while player still names the object it
    // was added to.
    Unsubscribe();
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    player = pim ? pim->Player : engine::Ref<HitEntity>();
    if (CutscenePanel* panel = CutscenePanel::Instance()) panel->Open();
    sceneIndex = 0;
    callback = std::move(cb);
    fCallback = std::move(forcedCallback);
    init = true;
    if (HitEntity* p = player.Get()) {
        engine::Ref<CutsceneManager> self(this);
        deathSubscription_ = p->DiedEvent.Add(*this, [self] {
            if (self) self->StopAllFrame();
        });
    }
    StartMove();
}

void CutsceneManager::StartMove() {
    // With no frames nothing starts, and the cutscene aborts in Update once the timer is used up.
    if (sceneIndex < 0 || sceneIndex >= static_cast<int>(Scenes.size())) return;
    Frame& frame = Scenes[static_cast<size_t>(sceneIndex)];
    timer = frame.Time;
    const int started = sceneIndex;
    // The loop walks a copy of the list, so a part that changes the frame's parts while starting
    // cannot invalidate it.
    for (auto& part : std::vector<engine::Ref<Cutscene>>(frame.Scenes)) {
        Cutscene* c = part.Get();
        if (!c) continue;
        c->Init(*this);
        c->StartScene();
        if (!init || sceneIndex != started) return;  // a part that ended at once may have moved on
    }
}

void CutsceneManager::CheckFrame(Cutscene& scene) {
    if (!init || sceneIndex < 0 || sceneIndex >= static_cast<int>(Scenes.size())) return;
    const Frame& frame = Scenes[static_cast<size_t>(sceneIndex)];
    const bool ofThisFrame = std::any_of(frame.Scenes.begin(), frame.Scenes.end(), [&](const auto& p) { return p.Get() == &scene; });
    if (!ofThisFrame) return;
    if (scene.IsMainAction && frame.EndMainAction) {
        StopFrame();
        return;
    }
    const bool playing = std::any_of(frame.Scenes.begin(), frame.Scenes.end(), [](const auto& p) { return p && p->IsPlaying; });
    if (!playing) StopFrame();
}

void CutsceneManager::StopFrame() {
    // EndScene(false) keeps the stopped parts from reporting back to CheckFrame and ending the
    // frame a second time.
    if (sceneIndex >= 0 && sceneIndex < static_cast<int>(Scenes.size()))
        for (auto& part : std::vector<engine::Ref<Cutscene>>(Scenes[static_cast<size_t>(sceneIndex)].Scenes))
            if (Cutscene* c = part.Get(); c && c->IsPlaying) c->EndScene(false);
    // With two frames the index goes 0, 1, 2, and 2 leads to StopScene.
    ++sceneIndex;
    if (sceneIndex < static_cast<int>(Scenes.size())) StartMove();
    else StopScene();
}

void CutsceneManager::StopScene() {
    if (!init) return;
    // Cleared before the callback, which may therefore call Init for a new run.
    init = false;
    Unsubscribe();
    if (CutscenePanel* panel = CutscenePanel::Instance()) panel->Close();
    // The copy keeps the function alive should the callback replace it through Init.
    if (Callback cb = callback) cb();
}

void CutsceneManager::StopAllFrame() {
    if (!init) return;
    init = false;
    Unsubscribe();
    if (CutscenePanel* panel = CutscenePanel::Instance()) panel->Close();
    if (Callback cb = fCallback) cb();
    for (Frame& frame : Scenes)
        for (auto& part : std::vector<engine::Ref<Cutscene>>(frame.Scenes))
            if (Cutscene* c = part.Get(); c && c->IsPlaying) c->EndScene(false);
}

void CutsceneManager::Update() {
    if (!init) return;
    timer -= engine::Time::DeltaTime();
    if (timer <= 0) StopAllFrame();
}

void CutsceneManager::OnDestroy() { Unsubscribe(); }

void CutsceneManager::Unsubscribe() {
    // -1 means not subscribed, so repeated calls do nothing.
    if (deathSubscription_ >= 0)
        if (HitEntity* p = player.Get()) p->DiedEvent.Remove(deathSubscription_);
    deathSubscription_ = -1;
}
