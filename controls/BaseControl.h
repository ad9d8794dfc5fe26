#pragma once
#include <memory>
#include <string>
#include <vector>

#include "controls/InputFilter.h"
#include "controls/InputType.h"
#include "controls/TouchProcessor.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Rect.h"
#include "engine/persist/SerialValue.h"

enum class ControlType { None = 0, Stick = 1, CameraPanel = 2, Button = 3, Zoom = 4, Rotate = 5, Pan = 6 };
enum class ControlSide { Left = 0, Right = 1, Arbitrary = 2 };

// What a control asks the front end to draw when the UI repaints: a box with an optional label.
struct ControlBox {
    engine::Rect rect;  // screen pixels, origin bottom-left
    std::string label;
    std::string texture;  // resource name under "MobileResources/", empty for a plain box
};

// Base of the self-drawn touch controls on the touch-layout object. Position and Size are
// fractions of the screen; a control takes a touch that starts inside its rectangle (and on its
// side of the screen) and no other control holds.
class BaseControl : public engine::Behaviour {
public:
    virtual ControlType Type() const = 0;
    virtual void Init(std::shared_ptr<TouchProcessor> processor);
    // The control's layout entry ("Type", the common keys, then its own).
    virtual engine::SerialValue SerializeJSON() const;
    // Reads the keys present in the entry; missing or unreadable ones keep their value.
    virtual void DeserializeJSON(const engine::SerialValue& dictionary);
    // Once a frame after the touch scan: touch detection, then the value update.
    virtual void GameUpdate();
    virtual void Draw(std::vector<ControlBox>& out) const;
    virtual engine::Vector2 GetInputAxis() const { return {}; }
    // True while this control's work this frame must keep the controls after it from updating.
    virtual bool AbortUpdateOtherControls() const { return false; }
    virtual void DetectTouches();
    virtual void OnTouchDown();
    virtual void OnTouchUp();
    // Lets go of the held touches (ending the operation) without waiting for the finger.
    void Release();
    bool touchProcessorSet() const { return touchProcessor != nullptr; }

    // The control's rectangle in screen pixels.
    engine::Rect ScreenRect() const;
    bool Contains(const engine::Vector2& screenPoint) const;
    // Whether this control answers to the key.
    bool Answers(const std::string& key) const { return !key.empty() && (InputKey0 == key || InputKey1 == key); }

    engine::Vector2 Position;
    engine::Vector2 Size{0.2f, 0.2f};
    bool PreserveTextureRatio = false;
    ControlSide Side = ControlSide::Left;
    InputGroup DisableInputGroup = InputGroup::None;
    int TouchIndex = -1;
    int TouchIndexAux = -1;
    std::string InputKey0, InputKey1;
    bool HideGUI = false;
    int Priority = 0;
    float OperationTimer = 0;
    bool Active = true;
    bool Operating = false;
    int Operations = 0;

protected:
    // The touch slot the control holds, or null.
    SimTouch* HeldTouch(int index) const;
    // A free touch that has just started inside the rectangle, other than `except`; -1 when none.
    int FindStartingTouch(int except = -1) const;
    void TakeTouch(int& slot, int index);
    void ReleaseTouch(int& slot);
    void SetGroupEnabled(bool enabled) const;

    std::shared_ptr<TouchProcessor> touchProcessor;
};

namespace mobile {

// A move stick: the touch's offset from the stick's centre over the circle's radius, at most 1.
class Stick : public BaseControl {
public:
    ControlType Type() const override { return ControlType::Stick; }
    engine::SerialValue SerializeJSON() const override;
    void DeserializeJSON(const engine::SerialValue& dictionary) override;
    void GameUpdate() override;
    void Draw(std::vector<ControlBox>& out) const override;
    engine::Vector2 GetInputAxis() const override { return axis_; }
    void OnTouchUp() override;

    float CircleSize = 0.2f;  // circle diameter, fraction of the screen width
    float HitSize = 0.08f;    // knob diameter, same unit
    std::string MoveControlsCircle, MoveControlsHit;
    float Sensitivity = 1;

private:
    engine::Vector2 axis_;
};

// A look area: the touch's movement per frame times Sensitivity, smoothed.
class CameraPanel : public BaseControl {
public:
    CameraPanel();
    ControlType Type() const override { return ControlType::CameraPanel; }
    engine::SerialValue SerializeJSON() const override;
    void DeserializeJSON(const engine::SerialValue& dictionary) override;
    void GameUpdate() override;
    engine::Vector2 GetInputAxis() const override { return cameraFilter.GetValue(); }

    engine::Vector2 Sensitivity{0.5f, 0.5f};
    InputFilter cameraFilter{10, 0.5f};
};

// A push button: Begin in the frame the touch comes down, Pressed while held, End in the frame it
// lets go, None otherwise. A toggle button flips its held state on each press.
class Button : public BaseControl {
public:
    enum class ButtonState { Pressed = 0, Begin = 1, End = 2, None = 3 };

    ControlType Type() const override { return ControlType::Button; }
    engine::SerialValue SerializeJSON() const override;
    void DeserializeJSON(const engine::SerialValue& dictionary) override;
    void GameUpdate() override;
    void Draw(std::vector<ControlBox>& out) const override;
    void OnTouchDown() override;
    void OnTouchUp() override;

    bool IsHeld() const;
    bool WentDown() const { return State == ButtonState::Begin; }
    bool WentUp() const { return State == ButtonState::End; }

    bool Toggle = false;
    bool HoldDrag = false;          // stays held when the finger leaves the button
    bool InvalidateOnDrag = false;  // a finger that moves cancels the press
    float HoldTimeout = 0;          // seconds held before it reads held
    std::string TextureDefault, TexturePressed;
    ButtonState State = ButtonState::None;

private:
    bool toggled_ = false;
    bool cancelled_ = false;
};

// A pan area: the per-frame movement of its touch (of both touches' centre with DoublePan).
class Pan : public BaseControl {
public:
    ControlType Type() const override { return ControlType::Pan; }
    engine::SerialValue SerializeJSON() const override;
    void DeserializeJSON(const engine::SerialValue& dictionary) override;
    void GameUpdate() override;
    void DetectTouches() override;
    bool AbortUpdateOtherControls() const override;
    void OnTouchUp() override;

    engine::Vector2 PanPosition;
    float Sensitivity = 1;
    bool DoublePan = false;
};

// The two-finger areas share their touches (a pinch can zoom and turn at once).
class TwoTouchControl : public BaseControl {
public:
    void Init(std::shared_ptr<TouchProcessor> processor) override;
    void DetectTouches() override;
    bool AbortUpdateOtherControls() const override;
    void Draw(std::vector<ControlBox>& out) const override;

protected:
    virtual const char* Label() const = 0;
    // Both touches held, or null.
    bool BothHeld(engine::Vector2& a, engine::Vector2& b) const;
};

// A pinch area: the shrinking of the smoothed distance between two fingers, x 0.01 x Sensitivity.
class Zoom : public TwoTouchControl {
public:
    Zoom();
    ControlType Type() const override { return ControlType::Zoom; }
    engine::SerialValue SerializeJSON() const override;
    void DeserializeJSON(const engine::SerialValue& dictionary) override;
    void GameUpdate() override;

    float ZoomDelta = 0;
    float Sensitivity = 1;
    bool ReverseZoom = false;

protected:
    const char* Label() const override { return "Zoom area"; }

private:
    float smoothed_ = -1;  // below 0 until the first two-finger frame
};

// A twist area: the turn of the line between two fingers (radians) x 20 x Sensitivity.
class Rotate : public TwoTouchControl {
public:
    Rotate();
    ControlType Type() const override { return ControlType::Rotate; }
    engine::SerialValue SerializeJSON() const override;
    void DeserializeJSON(const engine::SerialValue& dictionary) override;
    void GameUpdate() override;

    float RotateAngle = 0;
    float Sensitivity = 1;

protected:
    const char* Label() const override { return "Rotate area"; }

private:
    bool hasAngle_ = false;
    float lastAngle_ = 0;
};

}  // namespace mobile
