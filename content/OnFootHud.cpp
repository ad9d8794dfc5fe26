#include "content/OnFootHud.h"

#include "content/AbilityButtons.h"
#include "controls/ControlsPanelManager.h"

namespace content {

bool OnFootHud::OnFoot() {
    ControlsPanelManager* manager = ControlsPanelManager::Instance();
    ControlPanel* panel = manager ? manager->ActivePanel() : nullptr;
    return !panel || panel->GetPanelType() == ControlsType::Character;
}

void OnFootHud::LateUpdate() {
    const int onFoot = OnFoot() ? 1 : 0;
    if (onFoot == shown) return;
    shown = onFoot;
    // The parents only: the buttons under them keep their own shown state (the shop's abilities,
    // the rope hiding Run).
    for (const engine::Ref<engine::GameObject>& part : Parts)
        if (part) part->SetActive(onFoot == 1);
}

void WatchOnFootHud(engine::GameObject& holder) {
    auto* watch = holder.AddComponent<OnFootHud>();
    for (const char* name : {"WeaponBar", "WeaponInHand", kAbilityButtons})
        if (engine::GameObject* part = engine::GameObject::Find(name)) watch->Parts.emplace_back(part);
}

}  // namespace content
