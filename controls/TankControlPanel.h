#pragma once
#include "controls/GetOutButtonPanel.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Image.h"

// The tank panel; the tank's gun fills the reload indicator.
class TankControlPanel : public GetOutButtonPanel,
                         public engine::SceneInstance<TankControlPanel, engine::Registration::LastWins, engine::WhenMissing::Throw> {
public:
    void OnOpen() override;
    void OnClose() override;

    engine::Ref<engine::Image> ReloadIndicator;

    void Awake() override;
    void OnDestroy() override;
};
