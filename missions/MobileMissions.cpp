/*
 * Runs random jobs, one current at a time. StartMission draws the job, and Arrive moves the player
 * and switches on its MissionObjects, which places the copies after a delay and reports their
 * number back as the kill goal. EnemyKilled or the Test trigger ends the job through
 * CompleteMission, and MissionFailed ends it without the panel. currentMission is the shared
 * state: while it is empty, kills and completions are ignored. Placing and clean-up hang on
 * OnEnable and OnDisable, so switching a mission object on or off is what starts or ends its
 * content.
 */
#include "missions/MobileMissions.h"

#include <algorithm>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "framework/PoolManager.h"
#include "ui/MenuPanelManager.h"
#include "vehicles/DrivableVehicle.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

void SetMissionActive(const engine::Ref<MissionObjects>& mission, bool on) {
    if (MissionObjects* m = mission.Get()) m->gameObject().SetActive(on);
}

// Vehicles live in the pool; anything else is a plain copy.
engine::GameObject* PlaceCopy(engine::GameObject& templ, const engine::Transform& at) {
    // A failure becomes a log entry and a null result, so one bad template costs one copy and not
    // the whole job.
    try {
        if (templ.GetComponent<DrivableVehicle>() && PoolManager::HasInstance())
            return PoolManager::Instance().GetFromPool(&templ, at.Position(), at.Rotation());
        return engine::Instantiate(templ, at.Position(), at.Rotation());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MissionObjects: placing ") + templ.Name() + " failed: " + e.what());
        return nullptr;
    }
}

void Stabilize(engine::GameObject* copy) {
    if (PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance()) pim->StablizeVehicle(copy);
}

}  // namespace

void MobileMissionHandler::Awake() { RegisterInstance(); }

void MobileMissionHandler::OnDestroy() { UnregisterInstance(); }

void MobileMissionHandler::StartMission() {
    isMissionStarted = true;
    // Switching everything off first stops a placement still waiting and clears an earlier
    // gangster job. It also gives the drawn mission a fresh OnEnable later, even if it is the same
    // one again.
    for (auto& m : missions) SetMissionActive(m, false);
    if (missions.empty()) return;
    const int index = engine::Random::Range(0, static_cast<int>(missions.size()));
    currentMission = missions[index];
    // Totalgangsters stays 0 until Place reports, and EnemyKilled completes nothing while it is 0.
    killedGangsters = 0;
    Totalgangsters = 0;
    SetActive(FaderImage, true);
    StartCoroutine(Arrive(index));
}

engine::Routine MobileMissionHandler::Arrive(int index) {
    co_await engine::WaitForSeconds{1};
    SetActive(taskDesImg, true);
    SetActive(FaderImage, false);
    if (engine::Text* text = taskDescription.Get(); text && currentMission) text->SetText(currentMission->mission_Objective);
    if (MenuPanelManager* menu = MenuPanelManager::Instance()) menu->CloseMissionScreen();
    // The mission's index also picks its start, so both lists must keep the same order. Without a
    // start point the job still runs, from where the player stands.
    engine::Transform* start = index < static_cast<int>(teleportationPoits.size()) ? teleportationPoits[index].Get() : nullptr;
    PlayerInteractionsManager* pim = PlayerInteractionsManager::Instance();
    if (start && pim) pim->TeleportPlayerToPosition(*start);
    else engine::Log::Error("MobileMissionHandler: no start point for mission " + std::to_string(index));
    co_await engine::WaitForSeconds{0.5f};
    // If the job was failed during the waits, currentMission is empty and this does nothing.
    SetMissionActive(currentMission, true);
    co_await engine::WaitForSeconds{kObjectiveTime};
    SetActive(taskDesImg, false);
}

void MobileMissionHandler::EnemyKilled(engine::GameObject& enemy) {
    MissionObjects* mission = currentMission.Get();
    if (!mission || !mission->Placed(enemy)) return;
    ++killedGangsters;
    // At least: a kill reported twice never leaves the job running for good.
    if (Totalgangsters > 0 && killedGangsters >= Totalgangsters) CompleteMission();
}

void MobileMissionHandler::CompleteMission() {
    // Makes a second completion harmless, such as reaching the end trigger after the last kill.
    if (!currentMission) return;
    // The content must go off before the reference is cleared, because it is reached through that
    // reference.
    SetMissionActive(currentMission, false);
    currentMission = {};
    SetActive(MissionCompletePanel, true);
    StartCoroutine(HideCompletePanelLater());
}

// isMissionStarted stays true until the panel is gone, although currentMission is already empty.
engine::Routine MobileMissionHandler::HideCompletePanelLater() {
    co_await engine::WaitForSeconds{kCompletePanelTime};
    SetActive(MissionCompletePanel, false);
    isMissionStarted = false;
}

void MobileMissionHandler::MissionFailed() {
    SetMissionActive(currentMission, false);
    currentMission = {};
    isMissionStarted = false;
}

// ---------------------------------------------------------------- the content

void MissionObjects::OnEnable() { StartCoroutine(PlaceLater()); }

void MissionObjects::InstantiatePrefabs() { StartCoroutine(PlaceLater()); }

// Runs as a coroutine so that OnDisable can stop it: a job switched off during the delay places
// nothing.
engine::Routine MissionObjects::PlaceLater() {
    co_await engine::WaitForSeconds{kPlaceDelay};
    Place();
}

void MissionObjects::Place() {
    // Templates and points pair up by index and the shorter list decides: five templates with
    // three points give three pairs.
    const size_t n = std::min(missionPrefabs.size(), instantiatePoints.size());
    InstantiatedObject.assign(n, {});
    if (isHelli) {
        engine::GameObject* templ = HelliPrefab.Get();
        engine::Transform* at = Hellipoint.Get();
        if (!templ || !at) {
            engine::Log::Error("MissionObjects: a helicopter mission without its helicopter or point");
            return;
        }
        HelliObject = engine::Ref<engine::GameObject>(PlaceCopy(*templ, *at));
        Stabilize(HelliObject.Get());
        // Leaves before the count below, so a helicopter job has no kill goal and needs an end
        // trigger or a direct call to complete.
        return;
    }
    int placed = 0;
    for (size_t i = 0; i < n; ++i) {
        engine::GameObject* templ = missionPrefabs[i].Get();
        engine::Transform* at = instantiatePoints[i].Get();
        if (!templ || !at) continue;
        engine::GameObject* copy = PlaceCopy(*templ, *at);
        if (!copy) continue;
        InstantiatedObject[i] = engine::Ref<engine::GameObject>(copy);
        ++placed;
        Stabilize(copy);
    }
    // Only what stands counts: a kill goal over a missing copy could never be reached.
    if (placed > 0)
        if (MobileMissionHandler* handler = MobileMissionHandler::Instance(); handler && handler->currentMission.Get() == this)
            handler->Totalgangsters = placed;
}

// Climbs from the object to its parents, so a child of a placed copy counts as that copy. Slots
// that stayed empty or whose copy is gone are skipped.
bool MissionObjects::Placed(const engine::GameObject& object) const {
    for (const auto& copy : InstantiatedObject) {
        const engine::GameObject* root = copy.Get();
        if (!root) continue;
        for (const engine::Transform* t = &object.transform(); t; t = t->Parent())
            if (&t->gameObject() == root) return true;
    }
    return false;
}

void MissionObjects::OnDisable() {
    StopAllCoroutines();
    // Copies of other jobs, such as vehicles, stay in the world after the job ends.
    if (!isGangster) return;
    for (auto& copy : InstantiatedObject)
        if (engine::GameObject* o = copy.Get()) engine::Destroy(o);
    InstantiatedObject.clear();
}

void Test::OnTriggerEnter(engine::Collider& other) {
    // The collider may sit on a child of the player, so the tag is looked for up the whole parent
    // chain.
    for (const engine::Transform* t = &other.transform(); t; t = t->Parent())
        if (t->gameObject().CompareTag("Player")) {
            if (MobileMissionHandler* handler = MobileMissionHandler::Instance()) handler->CompleteMission();
            return;
        }
}
