#pragma once

namespace engine {
struct Collision;
struct Vector3;
}
class AnimationControllerData;

// The climbing of the animation controller: vaulting over low obstacles, and hanging on, moving
// along and jumping off walls.
class AnimationClimbing {
public:
    // Part of `owner` and works on its data; made with it, never copied.
    explicit AnimationClimbing(AnimationControllerData& owner) : c_(owner) {}
    AnimationClimbing(const AnimationClimbing&) = delete;
    AnimationClimbing& operator=(const AnimationClimbing&) = delete;

    bool CanClimb() const;
    void CheckForObstacles();
    void ClimbStart();
    void ClimbEnd();
    void ObstacleRootMotion();
    bool IsClimbAngle(const engine::Vector3& normal) const;
    void SetHasWall(bool value);
    void WallClimbCheck();
    void JumpOffTheWall();
    // A continuing contact while hanging on a wall turns the body to face it.
    void FaceWall(const engine::Collision& collision);
    void WallClimbRootMotion();

private:
    void CheckClimbSensors();

    AnimationControllerData& c_;
};
