#pragma once

// The kinds of input the input manager keeps one record of; the record array is indexed by it.
enum class InputType {
    Pan = 0,          // 2D vector
    Zoom = 1,         // float
    Rotate = 2,       // 2D vector
    Move = 3,         // 2D vector
    Reset = 4,        // the rest are bools unless noted
    Aim = 5,
    Fire = 6,
    Crouch = 7,
    Walk = 8,
    Sprint = 9,
    Jump = 10,
    Die = 11,
    WaypointPos = 12,  // 3D vector
    ShootRope = 13,
    MeleeArm = 14,
    MeleeFoot = 15,
    Fly = 16,
    Action = 17,
    InputLast = 18,  // end marker; still has a record
};

inline constexpr int kInputTypeCount = static_cast<int>(InputType::InputLast) + 1;

// Which component fills the records.
enum class InputPreset { ThirdPerson = 0, RTS = 1, RPG = 2, Orbit = 3, FPS = 4, Custom = 5 };

// Records switched on and off together: CameraMove = Pan .. Aim, Character = Fire .. Action.
enum class InputGroup { CameraMove = 0, Character = 1, All = 2, None = 3 };
