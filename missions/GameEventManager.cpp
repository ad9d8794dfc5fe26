#include "missions/GameEventManager.h"

#include <stdexcept>

#include "engine/core/Object.h"

namespace {
engine::Ref<GameEventManager>& Registered() {
    static engine::Ref<GameEventManager> instance;
    return instance;
}
}  // namespace

// Achievements listen for levels; until they exist the event has no receiver.
void GameEventManager::GameEvent::GetLevelEvent(int /*level*/) {}

// Kill tasks and achievements count kills; until they exist the event has no receiver.
void GameEventManager::GameEvent::NpcKilledEvent(engine::Vector3 /*position*/, Faction /*faction*/,
                                                 HitEntity* /*victim*/, HitEntity* /*killer*/) {}

GameEventManager& GameEventManager::Instance() {
    GameEventManager* manager = Registered().Get();
    if (!manager) throw std::runtime_error("GameEventManager is not initialized");
    return *manager;
}

bool GameEventManager::IsInitialized() { return Registered().Get() != nullptr; }

void GameEventManager::Awake() {
    if (!Registered()) Registered() = engine::Ref<GameEventManager>(this);
}

void GameEventManager::OnDestroy() {
    if (Registered().Get() == this) Registered().Reset();
}
