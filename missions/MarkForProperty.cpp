/*
 * Links a property's map icon to the property panel. DrawIcon turns the icon into a button, whose
 * tap runs MarckOnClick; that stops when there is no connection and otherwise hands the property
 * and this object to the container's SetValues. The panel later calls ShowsNoInternet on the same
 * mark before it buys or collects.
 */
#include "missions/MarkForProperty.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/GameItems.h"
#include "framework/ItemsManager.h"
#include "missions/CheckInternet.h"
#include "missions/InteractivePanelContainer.h"

GameItemProperty* MarkForProperty::Property() const { return ItemsManager::Instance().GetItemAs<GameItemProperty>(PropertyItem); }

// Looks up only the references that were not set beforehand, so a configured one wins.
void MarkForProperty::Start() {
    if (!CheckInternetPanel && PropertyPanel) CheckInternetPanel = PropertyPanel->GetComponent<CheckInternet>();
    if (!Container && InteracitvePanel) Container = InteracitvePanel->GetComponent<InteractivePanelContainer>();
}

bool MarkForProperty::ShowsNoInternet() {
    // A true result here means that the connection is missing, despite how the name reads.
    if (!CheckInternet::CheckInternetConnection()) return false;
    if (CheckInternet* check = CheckInternetPanel.Get()) check->ConnectInternet();
    return true;
}

void MarkForProperty::MarckOnClick() {
    if (ShowsNoInternet()) return;
    engine::Log::Info("MarkForProperty");
    InteractivePanelContainer* container = Container.Get();
    GameItemProperty* property = Property();
    if (!container || !property) return;
    if (CheckInternet* check = CheckInternetPanel.Get()) check->ConnectInternet();
    container->SetValues(*property, &gameObject());
}

// The icon takes the tap itself, on the small map and the full one: a finger on a property
// opens it rather than setting a waypoint under it.
void MarkForProperty::DrawIcon() {
    MarkForMiniMap::DrawIcon();
    engine::GameObject* icon = Icon();
    // The button doubles as the sign that the icon is already prepared, so drawing again does not
    // add a second listener and one tap does not open the panel twice.
    if (!icon || icon->GetComponent<engine::Button>()) return;
    icon->SetName("PropertyMark");
    if (auto* image = icon->GetComponent<engine::Image>()) image->SetRaycastTarget(true);
    engine::Ref<MarkForProperty> self(this);
    // The lambda holds a Ref and tests it, so a tap that comes after the mark is gone does
    // nothing.
    icon->AddComponent<engine::Button>()->OnClick().AddListener(*this, [self] {
        if (self) self->MarckOnClick();
    });
}
