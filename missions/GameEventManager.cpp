#include "missions/GameEventManager.h"


// Achievements listen for levels; until they exist the event has no receiver.
void GameEventManager::GameEvent::GetLevelEvent(int /*level*/) {}

// Kill tasks and achievements count kills; until they exist the event has no receiver.
void GameEventManager::GameEvent::NpcKilledEvent(engine::Vector3 /*position*/, Faction /*faction*/,
                                                 HitEntity* /*victim*/, HitEntity* /*killer*/) {}

void GameEventManager::Awake() { RegisterInstance(); }

void GameEventManager::OnDestroy() { UnregisterInstance(); }
