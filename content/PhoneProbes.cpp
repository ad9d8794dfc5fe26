/*
 * Registers the probes that report the state of the phone, its tutorial, its jobs and the HUD's
 * top row as values. Each probe is a name, a description and a function that looks its objects up
 * again when asked, so nothing is held between queries. When the object behind a probe is absent,
 * the answer is "none", false or an empty Value, depending on the probe. The helpers at the top
 * find the foot phone and the player for several of them.
 */
#include "content/PhoneProbes.h"

#include <string>
#include <vector>

#include "character/PlayerManager.h"
#include "content/HudTopRow.h"
#include "engine/core/GameObject.h"
#include "missions/MobileMissions.h"
#include "missions/MobilePhone.h"
#include "ui/MenuPanelManager.h"
#include "vehicles/DrivableCar.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace content {
namespace {

using engine::play::Value;

// An empty reference counts as hidden, and an object that is on itself but under a hidden parent
// does too.
bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->ActiveInHierarchy(); }

// Pairs of covering pieces joined by ", " ("none" without any).
std::string JoinedOrNone(const std::vector<std::string>& pairs) {
    // The separator goes in only once something is there: "A + B" and "C + D" become "A + B, C +
    // D".
    std::string joined;
    for (const std::string& pair : pairs) joined += (joined.empty() ? "" : ", ") + pair;
    return joined.empty() ? std::string("none") : joined;
}

MobilePhone* FootPhone() {
    // The search includes inactive objects because the phone's card is switched off while closed;
    // the typed code and the delivered vehicle can be read then as well.
    for (MobilePhone* p : engine::FindObjectsOfType<MobilePhone>(true))
        if (!p->isCarPhone) return p;
    return nullptr;
}

engine::Vector3 PlayerAt() {
    // Gives the world's origin when there is no player, so the distances in job.target still
    // compute.
    PlayerManager* players = PlayerManager::Instance();
    return players && players->Player ? players->Player->transform().Position() : engine::Vector3::Zero();
}

}  // namespace

void AddPhoneProbes(engine::play::ProbeRegistry& r) {
    r.Add("phone.screen", "the phone screen shown: \"dialer\", \"car\", \"jobs\" or \"none\"", [] {
        MenuPanelManager* menu = MenuPanelManager::Instance();
        if (!menu) return Value(std::string("none"));
        // The first shown screen in this order is the answer, should more than one be on.
        if (Shown(menu->homeScreen)) return Value(std::string("dialer"));
        if (Shown(menu->carHomeScreen)) return Value(std::string("car"));
        if (Shown(menu->MissionCallScreen)) return Value(std::string("jobs"));
        return Value(std::string("none"));
    });
    r.Add("phone.button", "the HUD's phone button is shown", [] {
        MenuPanelManager* menu = MenuPanelManager::Instance();
        return Value(menu && Shown(menu->mobileOnBtn));
    });
    r.Add("hud.topRowOverlaps", "the pieces of the HUD's top right row that cover each other, \"A + B\" joined by \", \" (\"none\")",
          [] { return Value(JoinedOrNone(TopRowOverlaps())); });
    r.Add("hud.questLineOverlaps",
          "the HUD's pieces at the top that the quest's task line or countdown, while shown, covers, \"Line + Piece\" joined by \", \" (\"none\")",
          [] { return Value(JoinedOrNone(QuestLineOverlaps())); });
    r.Add("phone.code", "the digits typed on the foot phone", [] {
        MobilePhone* p = FootPhone();
        return p ? Value(p->cheatCode) : Value{};
    });
    r.Add("phone.tutorial", "the dialer's tutorial step (-1 before it; 6 once finished)", [] {
        // The finished flag is asked before any object is looked for. The tutorial has steps 0 to
        // 5, and the last key moves it to 6, the same number as finished.
        if (MobileTut::Finished()) return Value(6.0);
        auto tuts = engine::FindObjectsOfType<MobileTut>(true);
        return tuts.empty() ? Value{} : Value(static_cast<double>(tuts.front()->Step()));
    });
    r.Add("phone.delivered", "where the last vehicle the dialer delivered stands (none before one)", [] {
        MobilePhone* p = FootPhone();
        engine::GameObject* v = p ? p->newVehicle.Get() : nullptr;
        // A delivered vehicle that has been switched off counts as none.
        return v && v->ActiveInHierarchy() ? Value(v->transform().Position()) : Value{};
    });
    r.Add("phone.night", "the night code has turned the sky", [] {
        MobilePhone* p = FootPhone();
        return Value(p && p->skybox);
    });
    r.Add("car.flying", "the player's last driven car is in flight mode", [] {
        PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
        // The cast also gives null for other kinds of vehicle, so the probe is false when the last
        // one was not a DrivableCar.
        auto* car = pim ? dynamic_cast<DrivableCar*>(pim->LastDrivableVehicle.Get()) : nullptr;
        return Value(car && car->isFlying);
    });
    r.Add("job.active", "the running phone job's object name (\"none\")", [] {
        MobileMissionHandler* h = MobileMissionHandler::Instance();
        MissionObjects* m = h ? h->currentMission.Get() : nullptr;
        return Value(m ? m->gameObject().Name() : std::string("none"));
    });
    r.Add("job.started", "a phone job has been taken and its complete panel has not gone yet", [] {
        MobileMissionHandler* h = MobileMissionHandler::Instance();
        return Value(h && h->isMissionStarted);
    });
    r.Add("job.complete", "the phone job's complete panel is shown", [] {
        MobileMissionHandler* h = MobileMissionHandler::Instance();
        return Value(h && Shown(h->MissionCompletePanel));
    });
    r.Add("job.kills", "enemies of the running phone job killed, of those it placed", [] {
        MobileMissionHandler* h = MobileMissionHandler::Instance();
        return h ? Value(static_cast<double>(h->killedGangsters)) : Value{};
    });
    r.Add("job.target", "where the running job wants the player: its nearest living enemy, else its checkpoint (his own place once no job runs)", [] {
        MobileMissionHandler* h = MobileMissionHandler::Instance();
        MissionObjects* m = h ? h->currentMission.Get() : nullptr;
        const engine::Vector3 from = PlayerAt();
        // With no current job but isMissionStarted still set, the player's own place is the
        // answer, so whoever walks to the target has already arrived.
        if (!m) return h && h->isMissionStarted ? Value(from) : Value{};
        const engine::GameObject* best = nullptr;
        for (const auto& copy : m->InstantiatedObject) {
            const engine::GameObject* o = copy.Get();
            auto* e = o ? o->GetComponent<HitEntity>() : nullptr;
            // Dead enemies are skipped even while their bodies are still active. A placed copy
            // without a HitEntity stays a target for as long as it is active.
            if (!o || !o->ActiveInHierarchy() || (e && e->IsDead())) continue;
            if (!best || engine::Vector3::Distance(o->transform().Position(), from) < engine::Vector3::Distance(best->transform().Position(), from))
                best = o;
        }
        if (best) return Value(best->transform().Position());
        // Reached when no living enemy is left. The parent test keeps the checkpoint of another
        // job from being returned.
        for (Test* t : engine::FindObjectsOfType<Test>())
            if (t->transform().IsChildOf(m->transform())) return Value(t->transform().Position());
        return Value{};
    });
}

}  // namespace content
