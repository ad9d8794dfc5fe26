/*
 * Gives a developer shortcuts that act directly on the player, the counters, the marked quest and
 * the map. Start looks up the player's body and the mini map, and the health, stamina and teleport
 * presses work through those references. They test them on every press, and an empty one makes the
 * press do nothing.
 */
#include "missions/CheatManager.h"

#include <algorithm>
#include <climits>

#include "character/HitEntity.h"
#include "character/Player.h"
#include "character/StatsManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "framework/GameManager.h"
#include "framework/LevelManager.h"
#include "framework/PlayerInfoManager.h"
#include "missions/GameEventManager.h"
#include "missions/Qwest.h"
#include "ui/MiniMap.h"
#include "vehicles/PlayerInteractionsManager.h"

namespace Game::Character::Cheats {

void CheatManager::Awake() {
    if (engine::GameObject* panel = cheatPanel.Get()) panel->SetActive(engine::Application::IsDevelopmentBuild());
}

void CheatManager::Start() {
    if (PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance()) player = interactions->Player;
    miniMap.Reset(MiniMap::Instance());
}

void CheatManager::AddExperience() {
    if (LevelManager* levels = LevelManager::Instance()) levels->AddExperience(expForAdd, false);
}

void CheatManager::AddHealth() {
    if (HitEntity* body = player.Get()) body->Health.Setup(static_cast<float>(healthForAdd), static_cast<float>(healthForAdd));
}

void CheatManager::ResetStamina() {
    // The body is held as a plain HitEntity, while stamina hangs on the stats of a Player, so a
    // body of another kind is left alone.
    auto* body = dynamic_cast<::Player*>(player.Get());
    if (body && body->stats) body->stats->stamina.Setup();
}

namespace {
// Summed wide: near the counter's limit the plain sum would overflow; the counter clamps it.
int32_t Plus(int32_t value, int32_t add) {
    // With 2,147,000,000 coins and 1,000,000 to add, the wide sum is 2,148,000,000, which the
    // clamp brings down to 2,147,483,647.
    const int64_t sum = static_cast<int64_t>(value) + add;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}
}  // namespace

void CheatManager::AddMoney() { PlayerInfoManager::SetMoney(Plus(PlayerInfoManager::Money(), moneyForAdd)); }

void CheatManager::AddGems() { PlayerInfoManager::SetGems(Plus(PlayerInfoManager::Gems(), GemsForAdd)); }

void CheatManager::GetWeapon() { AddMoney(); }

void CheatManager::CompleteTask() {
    // IsInitialized is asked first, so Instance is not called when there is no event manager; both
    // cases end as "no marked qwest".
    Qwest* quest = GameEventManager::IsInitialized() ? GameEventManager::Instance().MarkedQwest.get() : nullptr;
    if (!quest) {
        if (GameManager::ShowDebugs) engine::Log::Info("no marked qwest");
        return;
    }
    // Without a current task there is no step to complete.
    BaseTask* current = quest->GetCurrentTask();
    if (!current) return;
    // The pointer from lock() lives until the call returns, which keeps the next task alive during
    // the move. If there is no next task, MoveToTask receives null.
    quest->MoveToTask(current->NextTask.lock().get());
}

void CheatManager::Teleport() {
    MiniMap* map = miniMap.Get();
    engine::GameObject* mark = map ? map->UserMark.Get() : nullptr;
    if (!mark) return;
    engine::RaycastHit hit;
    // The ray starts 1000 units above the mark and points straight down, so a mark at height 0
    // still finds ground or a roof that lies higher. The player lands at the hit point, not at the
    // mark's own height.
    const engine::Vector3 from = mark->transform().Position() + engine::Vector3(0, 1000, 0);
    if (!engine::Physics::Raycast(from, engine::Vector3(0, -1, 0), hit)) return;
    if (PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance()) interactions->TeleportPlayerToPosition(hit.point);
}

}  // namespace Game::Character::Cheats
