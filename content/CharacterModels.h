#pragma once
#include "engine/core/GameObject.h"

class PlayerManager;

namespace content {

// The player's selectable character models, children of the human body in index order.
inline constexpr const char* kCharacterModelNames[] = {"Model_0", "Model_1"};

// Draws the two models on the body: model 0 shown, model 1 hidden until chosen.
void AddCharacterModels(engine::GameObject& root);
// Lists the body's models for the player manager (before it wakes, which puts on the stored one).
void GiveCharacterModels(PlayerManager& players, engine::GameObject& body);

}  // namespace content
