#pragma once
#include <cstdint>

// The animation state of a humanoid body, chosen by the animation controller every step.
enum class AnimState : int32_t {
    Move = 0,
    MoveAim = 1,
    Crouch = 2,
    Death = 3,
    Obstacle = 4,
    Jump = 5,
    WallClimb = 6,
    GetInOutVehicle = 7,
    Fly = 8,
    FlyAim = 9,
};
