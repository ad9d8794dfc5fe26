#pragma once
#include <map>

#include "controls/ControlPanel.h"
#include "controls/ControlsType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"

class MenuPanelManager;

// Shows exactly one control panel of the HUD at a time ("UI/Canvas/Game/Controls").
class ControlsPanelManager : public engine::Behaviour,
                             public engine::SceneInstance<ControlsPanelManager, engine::Registration::LastWins,
                                                          engine::WhenMissing::Locate> {
public:
    static constexpr const char* ControlsPath = "UI/Canvas/Game/Controls";

    // Instance() without a registered manager: the one on the object at "UI/Canvas/Game/Controls",
    // else null.
    static ControlsPanelManager* LocateInstance();

    // Closes the shown panel and opens the one of that type; nothing when it is already shown or
    // there is none of that type.
    void SwitchPanel(::ControlsType controlsType);
    // SwitchPanel, then the sub-panel when the panel is a sub-panel controller.
    void SwitchSubPanel(::ControlsType controlsType, int subPanelIndex);
    // Rebuilds the table of panels below this object (inactive ones included, sub-panels not).
    void SetUpPanels();
    // The first control panel reached through the menu-panel managers' first-open panels.
    // Throws when the chain ends without one.
    static ControlPanel* GetControlPanel(MenuPanelManager* menuPanelManager);
    // Rebuilds the table and gives that panel's transform, or null.
    engine::Transform* GetControlPanel(::ControlsType controlsType);

    ControlPanel* ActivePanel() const { return activePanel.Get(); }

    std::map<::ControlsType, engine::Ref<ControlPanel>> panels;
    engine::Ref<ControlPanel> activePanel;

    void Awake() override;
    void OnDestroy() override;

private:
    MenuPanelManager* PanelManager();

    engine::Ref<MenuPanelManager> panelManager;
};
