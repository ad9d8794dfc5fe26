#pragma once

#include "camera/CameraConfigs.h"
#include "camera/CameraMode.h"

// The general toolkit's strategy, role-play and orbit cameras. The game never selects them; they
// work from their configurations and the input records like the other modes.

// Top-down over a ground plane: moves with the Move input (keys) and the Pan input (drag, with
// "DragMomentum"), pushed by the pointer at the screen border, kept inside the map rectangle
// ("MapCenter", "MapSize"), zoomed between "DistanceMin" and "DistanceMax" (the ortho limits when
// orthographic), turned by the Rotate input when "EnableRotation" is on.
class RTSCameraMode : public CameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::RTS; }
    void Init() override;
    void OnActivate() override;
    void PostUpdate() override;

    const engine::Vector3& GroundPoint() const { return ground; }
    float Distance() const { return distance; }

private:
    engine::Vector3 ground, momentum;
    float distance = 0, angleY = 0;
};

// Follows the target at the pitch "DefaultAngleX", zoomed between "DistanceMin" and "DistanceMax",
// with a dead zone (across and up) and a spring on the followed point; turned by the Rotate input when
// "EnableRotation" is on.
class RPGCameraMode : public CameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::RPG; }
    void Init() override;
    void OnActivate() override;
    void PostUpdate() override;

    const engine::Vector3& FollowedPoint() const { return followed; }
    float Distance() const { return distance; }

private:
    engine::Vector3 followed;
    float distance = 0, angleY = 0;
};

// Orbits a target point with the Rotate input (pitch inside "RotationYMin".."RotationYMax"), pans
// it with the Pan input inside the drag limits, zooms with the Zoom input; the Reset input moves
// the target to the waypoint under the pointer, interpolating by "TargetInterpolation".
class OrbitCameraMode : public CameraMode {
public:
    Modes2::Type Type() const override { return Modes2::Type::Orbit; }
    void Init() override;
    void OnActivate() override;
    void PostUpdate() override;

    const engine::Vector3& OrbitPoint() const { return orbit; }
    float Distance() const { return distance; }

private:
    engine::Vector3 orbit, home, resetGoal;
    bool resetting = false;
    float distance = 10, rotX = 0, rotY = -0.5f;
};
