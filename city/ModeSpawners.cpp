/*
 * Fills the city with a hostile mode's enemies when its spawner is enabled and ends the mode when
 * it is disabled. BeginSpawning loads the templates, copies the path set and places the first
 * enemies; later ones and replacements come through SpawnLater. Each mode supplies its template
 * odds through TemplateForDraw and adds its own effect: fog for zombies, a move to the path set's
 * root for dinosaurs. The mode flag in Preferences is cleared on disable, and the dinosaurs'
 * resurrection listener reads it before it moves the player.
 */
#include "city/ModeSpawners.h"

#include "character/PlayerDieManager.h"
#include "character/PlayerManager.h"
#include "city/EnemyAI.h"
#include "common/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSettings.h"
#include "framework/Preferences.h"

namespace {
// `flag` is the value the caller read before the clear, so the event is logged only for a mode
// that was on, while the clearing happens either way.
void EndMode(int flag, const char* event, void (*clear)(int)) {
    IGameModeSwitch* modes = Services::Current().gameMode.Get();
    if (flag == 1 && modes) modes->LogEvent(event);
    clear(0);
}
}  // namespace

// ---------------------------------------------------------------- the shared spawning

bool HostileModeSpawner::BeginSpawning(const std::array<std::string, 3>& enemyTemplates, const std::string& pathsTemplate,
                                       int count) {
    // Reseeding here, before the first draw, restarts the sequence at each enable and picks up a
    // Seed changed after construction.
    rand.InitState(Seed);
    for (size_t i = 0; i < prefabs_.size(); ++i) {
        prefabs_[i] = engine::Ref<engine::GameObject>(engine::Templates::Get(enemyTemplates[i]));
        if (!prefabs_[i]) engine::Log::Error(gameObject().Name() + ": no enemy template '" + enemyTemplates[i] + "'");
    }
    slots_.clear();
    engine::GameObject* pathsPrefab = engine::Templates::Get(pathsTemplate);
    engine::GameObject* paths = pathsPrefab ? engine::Instantiate(*pathsPrefab, &transform()) : nullptr;
    if (paths) actualPaths_ = engine::Ref<engine::Transform>(&paths->transform());
    // A slot's index is its path's child index, and the stored enemy starts empty, so every path
    // counts as free at first.
    for (int i = 0; paths && i < paths->transform().ChildCount(); ++i)
        slots_.push_back({engine::Ref<engine::Transform>(paths->transform().GetChild(i)), {}});
    if (slots_.empty()) {
        engine::Log::Error(gameObject().Name() + ": the path set '" + pathsTemplate + "' has no paths; no enemy spawns");
        return false;
    }
    // With 10 usable paths and a count of 25, the first 10 enemies appear at once, one per path,
    // and the other 15 are scheduled.
    for (int n = 0; n < count; ++n) {
        int free = -1;
        for (size_t i = 0; i < slots_.size() && free < 0; ++i)
            if (!slots_[i].currentEnemy) free = static_cast<int>(i);
        if (free >= 0) {
            SpawnAndStorePath(free);
            continue;
        }
        // The path is drawn before the delay; swapping the two lines would change every run for a
        // given seed.
        const int pathIndex = rand.Range(0, static_cast<int>(slots_.size()));
        // The upper bound is exclusive: Range gives 2 to 6, so the delay is a whole 4 to 8 s.
        const float delay = static_cast<float>(rand.Range(2, 7) + 2);
        StartCoroutine(SpawnLater(delay, pathIndex));
    }
    return true;
}

// The enemy's template is drawn when the wait ends, not when it is scheduled, so the order in
// which waits end decides which draw each enemy gets.
engine::Routine HostileModeSpawner::SpawnLater(float delay, int pathIndex) {
    co_await engine::WaitForSeconds{delay};
    SpawnAndStorePath(pathIndex);
}

void HostileModeSpawner::SpawnAndStorePath(int pathIndex) {
    if (pathIndex < 0 || pathIndex >= static_cast<int>(slots_.size())) return;
    PathSlot& slot = slots_[static_cast<size_t>(pathIndex)];
    // Drawn ahead of the path checks, so a spawn that fails on its path still uses up a draw.
    engine::GameObject* prefab = TemplateForDraw();
    engine::Transform* path = slot.pathObject.Get();
    if (!prefab || !path || path->ChildCount() == 0) return;
    // The enemy starts on the path's first node and faces the way that node does; a path without
    // nodes gets none.
    engine::Transform* first = path->GetChild(0);
    engine::GameObject* enemy = engine::Instantiate(*prefab, first->Position(), first->Rotation(), &transform());
    if (!enemy) return;
    ++spawned_;
    slot.currentEnemy = engine::Ref<engine::GameObject>(enemy);  // an earlier one keeps living
    if (EnemyAI* ai = enemy->GetComponent<EnemyAI>()) ai->sequentialPatrolPath = slot.pathObject;
}

// A null path, or one outside the current set, leaves the index at -1 and is only logged.
void HostileModeSpawner::RespawnOn(engine::Transform* pathObj) {
    int index = -1;
    for (size_t i = 0; i < slots_.size() && pathObj; ++i)
        if (slots_[i].pathObject.Get() == pathObj) index = static_cast<int>(i);
    if (index < 0) {
        engine::Log::Error(NoPathMessage());
        return;
    }
    StartCoroutine(SpawnLater(kRespawnDelay, index));
}

// Bypasses the slots: the enemy gets no patrol path, is not counted in SpawnedCount and does not
// make a path look occupied.
engine::GameObject* HostileModeSpawner::SpawnAt(const engine::Vector3& position) {
    engine::GameObject* prefab = TemplateForDraw();
    return prefab ? engine::Instantiate(*prefab, position, engine::Quaternion::Identity(), &transform()) : nullptr;
}

// ---------------------------------------------------------------- zombie mode

void ZombieSpawner::EnableFog(bool isOn) {
    engine::RenderSettings::SetFog(isOn);
    engine::RenderSettings::SetFogMode(engine::FogMode::Linear);
    // Switching off leaves the colour and the distances as they were; they are written again at
    // the next switch-on.
    if (!isOn) return;
    engine::RenderSettings::SetFogColor(engine::Color(0.49411765f, 0.5411765f, 0.6156863f, 1));
    (void)engine::RenderSettings::SetFogStartDistance(0);
    (void)engine::RenderSettings::SetFogEndDistance(60);
}

void ZombieSpawner::DelayFogEnable(float timeToWait) {
    EnableFog(true);
    StartCoroutine(FogAgain(timeToWait));
}

// The quality settings set their own fog as the scene starts; the mode's fog comes back over it.
engine::Routine ZombieSpawner::FogAgain(float timeToWait) {
    co_await engine::WaitForSeconds{timeToWait};
    EnableFog(true);
}

void ZombieSpawner::OnEnable() {
    // The fog does not depend on the spawning: it comes on even when the path set is missing, as
    // the result of BeginSpawning is not used here.
    DelayFogEnable(kFogRepeat);
    BeginSpawning(zombiePrefabResourcePaths, zombiePathsResourcePath, numberOfZombies);
}

void ZombieSpawner::OnDisable() {
    EnableFog(false);
    EndMode(Preferences::IsZombieMode(), "ZombieModeEnded", &Preferences::SetIsZombieMode);
}

engine::GameObject* ZombieSpawner::TemplateForDraw() { return Template(rand.Range(0, 3)); }

engine::GameObject* ZombieSpawner::GetZombieOfType(int index) const { return Template(index == 1 ? 1 : index >= 2 ? 2 : 0); }

engine::GameObject* ZombieSpawner::SpawnZombie() { return SpawnAt(transform().Position()); }

// ---------------------------------------------------------------- dinosaur mode

void DinosaurSpawner::TeleportPlayer(const engine::Transform& place) {
    PlayerManager* players = PlayerManager::Instance();
    HitEntity* player = players ? players->Player.Get() : nullptr;
    if (!player) {
        engine::Log::Error("DinosaurSpawner: no player to place");
        return;
    }
    player->transform().SetPositionAndRotation(place.Position(), place.Rotation());
    // The velocity is cleared so that the body does not carry its motion from the old place into
    // the new one.
    if (auto* body = player->GetComponent<engine::Rigidbody>()) body->SetVelocity(engine::Vector3::Zero());
}

void DinosaurSpawner::TeleportBackToOrigin() {
    engine::Transform* origin = ActualPaths();
    // Both are checked because a path set without children still leaves its root behind as
    // ActualPaths, though BeginSpawning has failed.
    if (!origin || Slots().empty()) {
        engine::Log::Error("DinosaurSpawner: no dinosaur paths; the player stays where he is");
        return;
    }
    TeleportPlayer(*origin);
}

void DinosaurSpawner::OnEnable() {
    // Without paths there is no root to stand the player on, so neither the move nor the listener
    // is set up.
    if (!BeginSpawning(dinosaurPrefabResourcePaths, dinosaurPathsResourcePath, numberOfdinosaurs)) return;
    TeleportBackToOrigin();
    // The listener outlives a disable, and the id check keeps a second enable from adding another,
    // which would move the player twice per resurrection. While the mode is off, the flag test
    // inside makes it do nothing.
    if (PlayerDieManager* deaths = PlayerDieManager::Instance(); deaths && resurrectListener_ < 0) {
        engine::Ref<DinosaurSpawner> self(this);
        resurrectListener_ = deaths->PlayerResurrectEvent.Add(*this, [self](float) {
            if (self && Preferences::IsDinosaurMode() == 1) self->TeleportBackToOrigin();
        });
    }
}

void DinosaurSpawner::OnDisable() {
    EndMode(Preferences::IsDinosaurMode(), "DinosaurModeEnded", &Preferences::SetIsDinosaurMode);
}

void DinosaurSpawner::OnDestroy() {
    // The manager may be gone before this spawner, so it is asked for only while it is
    // initialised.
    if (PlayerDieManager::IsInitialized() && resurrectListener_ >= 0)
        PlayerDieManager::Instance()->PlayerResurrectEvent.Remove(resurrectListener_);
    UnregisterInstance();
}

// Ten equally likely draws, 0 to 9, give the three templates shares of 70, 10 and 20 %.
engine::GameObject* DinosaurSpawner::TemplateForDraw() { return GetDinosaurOfType(rand.Range(0, 10)); }

engine::GameObject* DinosaurSpawner::GetDinosaurOfType(int draw) const { return Template(draw <= 6 ? 0 : draw == 7 ? 1 : 2); }

engine::GameObject* DinosaurSpawner::Spawndinosaur() { return SpawnAt(transform().Position()); }
