#include "ui/UIGame.h"

#include "engine/core/Object.h"

void UIGame::Awake() { RegisterInstance(); }

void UIGame::OnDestroy() { UnregisterInstance(); }
