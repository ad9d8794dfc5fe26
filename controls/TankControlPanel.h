#pragma once
#include "controls/GetOutButtonPanel.h"
#include "engine/ui/Image.h"

// The tank panel; the tank's gun fills the reload indicator.
class TankControlPanel : public GetOutButtonPanel {
public:
    // The panel registered when it was created; throws "TankControlPanel is not initialized".
    static TankControlPanel& Instance();

    void OnOpen() override;
    void OnClose() override;

    engine::Ref<engine::Image> ReloadIndicator;

    void Awake() override;
    void OnDestroy() override;
};
