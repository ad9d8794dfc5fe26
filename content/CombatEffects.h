#pragma once
#include "engine/core/GameObject.h"

namespace content {

inline constexpr const char* kRocketLauncherTemplate = "RocketLauncher";
inline constexpr const char* kLauncherShellTemplate = "LauncherShell";
inline constexpr const char* kAcidPoolTemplate = "AcidPool";
inline constexpr const char* kAcidGrenadeTemplate = "AcidGrenade";

// The rocket launcher (an RPG firing "LauncherShell", point-blank blasts under 1 m), the acid
// grenade and the growing acid pool it leaves. Needs the "Blast" template. Idempotent.
void RegisterCombatEffectTemplates();

// The scene's shared blood and spark bursts and the underwater fog, under `parent`.
void BuildCombatEffects(engine::GameObject& parent);

}  // namespace content
