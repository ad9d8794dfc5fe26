#pragma once
#include <cstdint>

#include "engine/core/Object.h"
#include "ui/MarkForMiniMap.h"

class CheckInternet;
class InteractivePanelContainer;
class GameItemProperty;

// A property's mark on the map: a tap opens the property panel with it (or the connection panel
// while offline). Its icon is named "PropertyMark" and is a button of its own.
class MarkForProperty : public MarkForMiniMap {
public:
    int32_t PropertyItem = 0;  // the GameItemProperty's ID
    engine::Ref<engine::GameObject> PropertyPanel, InteracitvePanel;
    engine::Ref<CheckInternet> CheckInternetPanel;
    engine::Ref<InteractivePanelContainer> Container;

    GameItemProperty* Property() const;
    // True when the connection panel was shown (no internet).
    bool ShowsNoInternet();

    void MarckOnClick() override;
    void DrawIcon() override;
    void Start() override;

};
