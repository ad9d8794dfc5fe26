/*
 * Starts, swaps and ends the modes of a game scene. Awake turns the two stored flags into
 * SetGameMode calls; each call first tears down the hostile mode that was running, then writes the
 * new state, creates a holder object if the mode is hostile, and adjusts traffic, quests and the
 * phone. A hostile mode is therefore recorded twice, as a live holder and as a stored flag, and
 * the two have to change together. The service is looked up anew for each step, so without it
 * those steps drop out while flags and holder still change.
 */
#include "framework/GameManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/persist/PlayerPrefs.h"
#include "common/Services.h"
#include "framework/Preferences.h"

namespace {
IGameModeSwitch* Modes() { return Services::Current().gameMode.Get(); }
void Analytics(std::string_view name) {
    if (IGameModeSwitch* modes = Modes()) modes->LogEvent(name);
}
void CloseMobile() {
    if (IGameModeSwitch* modes = Modes()) modes->CloseMobile();
}
void ShowQuests(bool shown) {
    if (IGameModeSwitch* modes = Modes()) modes->ShowQuests(shown);
}
// A flag must read 0 or 1; anything else is logged and read as 0.
int ReadFlag(int value, const char* name) {
    if (value == 0 || value == 1) return value;
    engine::Log::Error(std::string("GameManager: ") + name + " reads " + std::to_string(value) +
                       " (0 or 1 expected); it is taken as 0");
    return 0;
}
}  // namespace

void GameManager::Awake() {
    RegisterInstance();
    const int zombie = ReadFlag(Preferences::IsZombieMode(), "IsZombieMode");
    const int dinosaur = ReadFlag(Preferences::IsDinosaurMode(), "IsDinosaurMode");
    if (zombie == 0 && dinosaur == 0) SetGameMode(OpenWorld);
    // The two checks are not exclusive. With both flags at 1, zombie mode is set up first; the
    // next call then destroys its holder, clears both flags and leaves dinosaur mode running,
    // because the local copies were read beforehand.
    if (zombie == 1) SetGameMode(Zombie);
    if (dinosaur == 1) SetGameMode(Dinosaur);
}

void GameManager::SetGameMode(int32_t index) {
    // Has to precede the flag writes below: it clears both flags when a holder exists, so a later
    // call would wipe the flag of the mode just started.
    RemoveCurrentGameMode();
    switch (index) {
        case OpenWorld:
            engine::PlayerPrefs::SetInt("Open_world", 1);
            (void)engine::PlayerPrefs::Save();  // a failure is logged by the store and retried at the next save
            Analytics("OpenWorldMode_Started");
            TeleportToStart();
            StartCoroutine(delayfortraffic());
            ShowQuests(true);
            CloseMobile();
            break;
        case Zombie:
        case Dinosaur: {
            if (index == Zombie) Preferences::SetIsZombieMode(1);
            else Preferences::SetIsDinosaurMode(1);
            engine::GameObject* holder = engine::GameObject::Create(index == Zombie ? "ZombieMode" : "DinosaurMode");
            currentGameModeExtras = holder;
            // The dinosaur spawner places the player at its own paths.
            if (index == Zombie) TeleportToStart();
            if (IGameModeSwitch* modes = Modes()) modes->AddModeSpawner(*holder, index);
            SetTrafficDensity(0);
            ShowQuests(false);
            Analytics(index == Zombie ? "ZombieMode_Started" : "DinosaurMode_Started");
            CloseMobile();
            break;
        }
        default: break;
    }
}

void GameManager::RemoveCurrentGameMode() {
    engine::GameObject* holder = currentGameModeExtras.Get();
    // During Awake there is no holder yet, so the flags that chose the mode survive this call.
    if (!holder) return;
    currentGameModeExtras = nullptr;
    engine::Destroy(holder);
    EndFlags();
}

void GameManager::EndFlags() {
    // The events depend on the flags, so they are logged before the clearing. When disable and
    // quit both arrive, the second pass finds zeros and logs nothing.
    if (Preferences::IsZombieMode() == 1) Analytics("ZombieModeEnded");
    if (Preferences::IsDinosaurMode() == 1) Analytics("DinosaurModeEnded");
    Preferences::SetIsZombieMode(0);
    Preferences::SetIsDinosaurMode(0);
}

void GameManager::OnDisable() { EndFlags(); }
void GameManager::OnApplicationQuit() { EndFlags(); }
void GameManager::OnDestroy() { UnregisterInstance(); }

void GameManager::TeleportPlayer(const engine::Transform& place) {
    engine::GameObject* player = Modes() ? Modes()->PlayerBody() : nullptr;
    if (!player) {
        engine::Log::Error("GameManager: no player to teleport");
        return;
    }
    player->transform().SetPositionAndRotation(place.Position(), place.Rotation());
}

void GameManager::TeleportToStart() {
    engine::Transform* start = Modes() ? Modes()->PlayerStartPoint() : nullptr;
    if (!start) {
        engine::Log::Error("GameManager: no player start point; the player stays where he is");
        return;
    }
    TeleportPlayer(*start);
}

void GameManager::SetTrafficDensity(float density) {
    if (IGameModeSwitch* modes = Modes()) modes->SetTrafficDensity(density);
}

engine::Routine GameManager::delayfortraffic() {
    // The service is fetched after the wait, so one that has gone in the meantime is simply
    // skipped.
    co_await engine::WaitForSeconds{TrafficDelay};
    if (IGameModeSwitch* modes = Modes()) modes->SetTrafficLimits(OpenWorldTraffic, OpenWorldTraffic);
}
