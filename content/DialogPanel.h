#pragma once
#include "engine/core/GameObject.h"

namespace content {

inline constexpr const char* kDialogPanelName = "DialogPanel";

// The quests' dialog panel on the control panels' menu (UI/Canvas/Game/Controls/DialogPanel): the
// speaker and the line typed over the bottom of the screen; a tap on it (or Enter) shows the
// rest of the line, then the next one. Its DialogManager goes under `managers`.
void BuildDialogPanel(engine::GameObject& managers);

}  // namespace content
