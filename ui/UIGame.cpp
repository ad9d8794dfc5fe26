#include "ui/UIGame.h"

#include "engine/core/Object.h"

namespace {
engine::Ref<UIGame>& Registered() {
    static engine::Ref<UIGame> instance;
    return instance;
}
}  // namespace

UIGame* UIGame::Instance() { return Registered().Get(); }

void UIGame::Awake() { Registered() = engine::Ref<UIGame>(this); }

void UIGame::OnDestroy() {
    if (Registered().Get() == this) Registered().Reset();
}
