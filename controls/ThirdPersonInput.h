/*
 * Binds the third-person preset to virtual controls through their string names, which UpdateInput
 * looks up on each call. A widget feeds a record by registering an axis under the same spelling,
 * so a name changed here has to change on the widget too.
 */
#pragma once
#include "controls/GameInput.h"

// The game's preset: copies the HUD's named virtual axes and buttons into the records.
class ThirdPersonInput : public GameInput {
public:
    // Kept apart from the move axes below: a TouchPad left with its default axis names writes
    // "Horizontal" and "Vertical", which feed Move and not Rotate.
    static constexpr const char* HorizontalRName = "Horizontal_R";
    static constexpr const char* VerticalRName = "Vertical_R";
    static constexpr const char* MouseXName = "Mouse X";
    static constexpr const char* MouseYName = "Mouse Y";
    static constexpr const char* ResetName = "Reset";
    static constexpr const char* HorizontalName = "Horizontal";
    static constexpr const char* VerticalName = "Vertical";
    static constexpr const char* AimName = "Aim";
    static constexpr const char* FireName = "Fire";
    static constexpr const char* CrouchName = "Crouch";
    static constexpr const char* WalkName = "Walk";
    static constexpr const char* JumpName = "Jump";
    static constexpr const char* SprintName = "Sprint";
    // The button and record names differ here: "Jab" fills MeleeArm and "Cross" fills MeleeFoot.
    static constexpr const char* JabName = "Jab";
    static constexpr const char* CrossName = "Cross";
    static constexpr const char* ShootRopeName = "ShootRope";
    static constexpr const char* FlyName = "Fly";
    static constexpr const char* ActionName = "Action";

    InputPreset PresetType() const override { return InputPreset::ThirdPerson; }
    void UpdateInput(controls::InputArray& inputs) override;
};
