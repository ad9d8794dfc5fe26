/*
 * Carries the player through a metro ride. A station's trigger makes it `CurrentMetro` and calls
 * GetInMetro, which plays the entering cutscene and then opens the station choice. From there
 * TakeTheSubway comes up at `TerminusMetro`, or ExitMetro at the current station, both through
 * ExitFromMetro. `InMetro` spans the whole ride: it blocks a second entry and is cleared by
 * ExitMetroCallback.
 */
#include "city/Metro.h"

#include <algorithm>
#include <stdexcept>

#include "character/HitEntity.h"
#include "character/Player.h"
#include "city/FactionsManager.h"
#include "city/MetroPanel.h"
#include "common/AdPlacement.h"
#include "common/Services.h"
#include "engine/physics/Collider.h"
#include "ui/AdsUtility.h"
#include "ui/UIGame.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {
Player* PlayerBody() {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    return pim ? pim->PlayerBody() : nullptr;
}
}  // namespace

void Metro::Start() {
    if (!MetroMark) MetroMark.Reset(GetComponentInChildren<IMetroMark>(true));
    // Done in Start because the manager registers itself in Awake, which runs earlier for objects
    // loaded together.
    if (MetroManager::InstanceExists()) MetroManager::Instance().RegisterMetro(*this);
}

void Metro::PlayerTouches() {
    if (MetroManager::InstanceExists()) MetroManager::Instance().CurrentMetro.Reset(this);
}

void Metro::OnTriggerEnter(engine::Collider& other) {
    if (!MetroManager::InstanceExists()) return;
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    HitEntity* player = pim ? pim->Player.Get() : nullptr;
    if (!player || !other.transform().IsChildOf(player->transform())) return;
    Player* body = PlayerBody();
    // Entry is on foot only: a flying player or one in a vehicle passes through the trigger
    // without going down.
    if ((body && body->IsFlying()) || pim->IsDrivingAVehicle() || pim->inVehicle) return;
    // With the station's origin at height 10 the player must be below 8, so crossing the trigger
    // at street level does nothing.
    if (player->transform().Position().y >= transform().Position().y - BelowOriginToEnter) return;
    MetroManager& manager = MetroManager::Instance();
    if (!manager.InMetro) manager.CurrentMetro.Reset(this);
    manager.GetInMetro();
}

void Metro::EnterInMetro(std::function<void()> callback) {
    engine::Ref<Metro> self(this);
    CutsceneManager* scene = MainEnterCutsceneManager.Get();
    // Without a cutscene the callback runs at once, so the caller's next step happens either way.
    if (!scene) {
        if (callback) callback();
        return;
    }
    // Cutting the scene short clears `InMetro`, so the player can enter again.
    scene->Init(std::move(callback), [self] {
        if (self) self->ExitMetroCallback();
    });
}

void Metro::ExitFromMetro() {
    if (!MetroManager::InstanceExists()) return;
    MetroManager& manager = MetroManager::Instance();
    manager.CurrentMetro.Reset(this);
    // Each ride uses up its destination; the next one needs a new SetTerminus before TakeTheSubway
    // does anything.
    manager.TerminusMetro = {};
    if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance(); pim && EnterPoint)
        pim->TeleportPlayerToPosition(*EnterPoint);
    engine::Ref<Metro> self(this);
    auto up = [self] {
        if (self) self->ExitMetroCallback();
    };
    // One handler serves both the normal end and the forced stop, since either way the ride is
    // over. Running it twice would only clear the flag again.
    if (CutsceneManager* scene = MainExitCutsceneManager.Get()) scene->Init(up, up);
    else up();
}

void Metro::ExitMetroCallback() {
    if (MetroManager::InstanceExists()) MetroManager::Instance().InMetro = false;
}

// Hides the registry's accessor, which can give null. This one throws, so callers check
// InstanceExists first.
MetroManager& MetroManager::Instance() {
    if (MetroManager* m = Registry::Instance()) return *m;
    throw std::runtime_error("Metro Manager not find");
}

void MetroManager::Awake() {
    RegisterInstance();
    slowUpdate = SlowUpdateProc([this] { CheckButton(); }, SlowUpdateTime);
}

void MetroManager::Start() {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    // A button already set on the manager is kept; the player's one is only the fallback.
    if (pim && !getInButton) getInButton = pim->GetInMetroButton;
    if (engine::GameObject* button = getInButton.Get()) button->SetActive(false);
}

void MetroManager::FixedUpdate() { slowUpdate.ProceedOnFixedUpdate(); }

void MetroManager::CheckButton() {
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    if (pim && pim->Player) player.Reset(&pim->Player->transform());
    engine::GameObject* button = getInButton.Get();
    Metro* current = CurrentMetro.Get();
    engine::Transform* p = player.Get();
    if (!button || !current || !p) return;
    // Only hides the button: walking back within 7 units does not show it again from here.
    if ((p->Position() - current->transform().Position()).Magnitude() > ButtonDistance) button->SetActive(false);
}

void MetroManager::RegisterMetro(Metro& m) {
    if (std::none_of(Metros.begin(), Metros.end(), [&](const auto& r) { return r.Get() == &m; })) Metros.emplace_back(&m);
}

void MetroManager::GetInMetro() {
    Metro* station = CurrentMetro.Get();
    if (InMetro || !station) return;
    // Set before the cutscene starts, so touching a trigger while it plays cannot start a second
    // ride or change the current station.
    InMetro = true;
    if (engine::GameObject* button = getInButton.Get()) button->SetActive(false);
    engine::Ref<MetroManager> self(this);
    station->EnterInMetro([self] {
        if (self) self->AfterEntering();
    });
}

void MetroManager::ChangePoliceRelationOnEnter() {
    if (!FactionsManager::IsInitialized()) return;
    FactionsManager& factions = FactionsManager::Instance();
    const int stars = factions.WantedStars();
    // Stars are trunc(|value| / 2), so this lets through magnitudes from 2 to just under 6. Three
    // stars or more are not eased by going underground.
    if (stars < 1 || stars > 2) return;
    // Easing is for a wanted player: a friendly police value is left alone, and the relief stops at
    // neutral instead of turning the police friendly.
    for (int i = 0; i < 2; ++i) {
        // Read anew for each step, as the first one changes it: -5 goes to -3 and then -1, while
        // -3 goes to -1 and then, with min(2, 1), to 0.
        const float value = factions.GetPlayerRelationsValue(Faction::Police);
        if (value >= 0) return;
        factions.ChangePlayerRelations(Faction::Police, std::min(2.0f, -value));
    }
}

void MetroManager::AfterEntering() {
    ChangePoliceRelationOnEnter();
    if (IMetroMap* map = Services::Current().metroMap.Get()) map->ChangeMapSize(true);
    AdsUtility::ShowInterestitial(Placeholders::GamePlay, "Inter Ad");
    if (::MetroPanel* panel = MetroPanel.Get()) panel->Open();
}

void MetroManager::SetTerminus(Metro& metro) { TerminusMetro.Reset(&metro); }

void MetroManager::TakeTheSubway() {
    Metro* terminus = TerminusMetro.Get();
    if (!CurrentMetro || !terminus) return;
    if (UIGame* ui = UIGame::Instance()) ui->Resume();
    // The destination runs the exit itself, which makes it `CurrentMetro` and brings the player up
    // at its own point.
    terminus->ExitFromMetro();
}

void MetroManager::ExitMetro() {
    Metro* current = CurrentMetro.Get();
    if (!current) return;
    if (UIGame* ui = UIGame::Instance()) ui->Resume();
    current->ExitFromMetro();
}
