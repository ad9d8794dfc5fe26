#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace content {

inline constexpr const char* kPlayerTemplate = "Player";
inline constexpr const char* kNpcHumanTemplate = "NpcHuman";
// The player's ragdoll (the rig's bones with bodies and joints) and its pooled wake-up component.
inline constexpr const char* kPlayerRagdollTemplate = "PlayerRagdoll";
inline constexpr const char* kRagdollWakeUperTemplate = "RagdollWakeUper";

// Every bone of the humanoid rig by its path under the body's root ("metarig/hips/spine/chest"),
// parents before children: the names the body, ragdoll and animator look up.
const std::vector<std::string>& HumanoidBonePaths();

// Builds the humanoid body under `root`: bones, a capsule and a body that does not tip over. The
// player's body is tagged "Player"; both are on "Character".
void BuildHumanoid(engine::GameObject& root, bool player);

// The player's body: the humanoid with its surface sensor and `Human`, which falls into a
// "PlayerRagdoll" and gets up through a pooled "RagdollWakeUper".
void BuildPlayerBody(engine::GameObject& root);
// The ragdoll: the same bones on "SmallDynamic" (layer 12), bodies and character joints on them.
void BuildRagdoll(engine::GameObject& root);

// Registers every template builder (idempotent). A builder that throws logs the template's name,
// and Spawn then refuses that template so the scene loads without it.
void RegisterTemplates();

// A copy of the template at the pose, or null with a logged error when it is unknown or broken.
engine::GameObject* Spawn(const std::string& templateName, const engine::Vector3& position,
                          const engine::Quaternion& rotation = engine::Quaternion::Identity());

// Registers a template through the same guard (for templates added by later subsystems).
void RegisterGuardedTemplate(const std::string& name, std::function<void(engine::GameObject&)> builder);

}  // namespace content
