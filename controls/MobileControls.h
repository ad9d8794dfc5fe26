#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/BaseControl.h"
#include "controls/TouchProcessor.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/persist/SerialValue.h"

// The self-drawn touch layer below the camera rig: the controls placed on its object read the raw
// touches and answer named queries. Only the alternative input presets read it (through
// InputWrapper); the game's own preset reads the HUD. Nothing in the game loads a layout.
class MobileControls : public engine::Behaviour,
                       public engine::SceneInstance<MobileControls, engine::Registration::FirstWins, engine::WhenMissing::Locate> {
public:
    enum class Layout { Empty = 0, FPS = 1, Orbit = 2, RPG = 3, RTS = 4, ThirdPerson = 5 };
    enum class ControlPriority { Pan = 0, ZoomRotate = 1 };

    // The resource folder of the layouts: "Config/MobileLayouts/" + name + "Layout".
    static constexpr const char* LayoutFolder = "Config/MobileLayouts/";
    static const char* LayoutName(Layout layout);

    // Instance() without a registered layer: the one below the camera root, else a new child
    // object "MobileControls" there.
    static MobileControls* LocateInstance();

    // Queries by name: the first control answering to the key; 0, false or zero when there is none
    // or it is of another kind. Axes: x for InputKey0, y for InputKey1.
    float GetAxis(const std::string& key);
    bool GetButton(const std::string& key);
    bool GetButtonDown(const std::string& buttonName);
    bool GetButtonUp(const std::string& buttonName);
    float GetZoom(const std::string& key);
    float GetRotation(const std::string& key);
    engine::Vector2 GetPan(const std::string& key);

    // Reads the layout's resource and, when it is not empty, replaces the controls with it. A
    // missing resource changes nothing; a broken one is logged and the controls stay as they
    // were. True when the layout was applied.
    bool LoadLayout(Layout layout);
    bool LoadLayoutText(std::string_view text);
    engine::SerialValue Serialize() const;
    // Rebuilds the controls from a layout dictionary. Entries that are not records of a known
    // control kind are skipped with a warning; when none is usable the controls are kept.
    bool Deserialize(const engine::SerialValue& dictionary);

    // Layout editing.
    BaseControl* CreateMasterControl(ControlType type);  // a stick or a camera panel
    void RemoveMasterControl(ControlSide side);
    mobile::Button* CreateButton();
    mobile::Zoom* CreateZoom();
    mobile::Rotate* CreateRotation();
    mobile::Pan* CreatePan();
    void RemoveControl(BaseControl* control);
    static void DuplicateButtonValues(const mobile::Button& from, mobile::Button& to);
    static void DuplicateBasicValues(const BaseControl& from, BaseControl& to);
    std::vector<BaseControl*> GetControls() const;

    // Scans the touches and updates the controls, once a frame however often it is called, so a
    // reader earlier in the frame than this component's own update sees this frame's values.
    void UpdateFrame();
    // The boxes to draw when the UI repaints.
    std::vector<ControlBox> Draw() const;

    ControlPriority controlPriority = ControlPriority::ZoomRotate;
    int LeftPanelIndex = -1, RightPanelIndex = -1;
    std::shared_ptr<TouchProcessor> touchProcessor;
    bool isPanning = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitControls();
    BaseControl* CreateControl(ControlType type);
    template <class T>
    T* Find(const std::string& key);

    long long frame_ = -1;
};
