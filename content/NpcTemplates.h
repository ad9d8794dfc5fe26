#pragma once
#include "city/BaseNPC.h"
#include "city/HumanoidStatusNPC.h"
#include "common/Faction.h"
#include "engine/core/GameObject.h"

namespace content {

// The pooled NPC's controllers and ragdoll.
inline constexpr const char* kNpcSmartControllerTemplate = "NpcSmartController";
inline constexpr const char* kNpcPedestrianControllerTemplate = "NpcPedestrianController";
inline constexpr const char* kNpcSimpleControllerTemplate = "NpcSimpleController";
inline constexpr const char* kNpcAnimator = "Animators/Npc";
inline constexpr const char* kNpcRagdollTemplate = "NpcHumanRagdoll";
// A police officer on foot: the same body, faction Police, the fighter as its first controller.
inline constexpr const char* kNpcCopTemplate = "NpcCop";
inline constexpr const char* kNpcGangTemplate = "NpcGang";

// The seated traffic driver: a pooled puppet ("DummyDriver") with its seated model and hit box;
// the NPC that gets out is an "NpcHuman".
inline constexpr const char* kDummyDriverTemplate = "DummyDriver";
inline constexpr const char* kCopDriverTemplate = "CopDriver";  // seated police, gets out as NpcCop
inline constexpr const char* kDriverModelTemplate = "DriverModel";
inline constexpr const char* kDriverHitBoxTemplate = "DriverHitBox";

// The pooled NPC body: bones, capsule, animator, the three controllers, status and ragdoll.
void BuildNpc(engine::GameObject& root, Faction faction, NPCControllerType quiet, ActionType temper);

// Registers the NPC controller and ragdoll templates and the NPC bodies ("NpcHuman" and "NpcCop").
void RegisterNpcTemplates();

}  // namespace content
