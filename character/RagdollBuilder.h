#pragma once
#include "engine/core/GameObject.h"

namespace ragdoll {

// Makes the humanoid rig below `root` a physical ragdoll: eleven bodies (hips, chest, head, upper
// and lower arms, thighs, shins) with a collider each, joined to the nearest body above by
// character joints with humanoid limits. Bones are found by name; a missing bone (or a rig without
// hips) throws std::runtime_error naming it. Every ragdoll part goes on `layer`.
void BuildRagdollBodies(engine::GameObject& root, int layer);

// The bones that carry a body, parents before children.
inline constexpr const char* kBodyBones[] = {"hips",       "chest",      "head",       "upper_arm.L",
                                             "forearm.L",  "upper_arm.R", "forearm.R", "thigh.L",
                                             "shin.L",     "thigh.R",    "shin.R"};

}  // namespace ragdoll
