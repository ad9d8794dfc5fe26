#pragma once

namespace engine {
class GameObject;
class Rigidbody;
struct Collision;
struct Ray;
struct Vector3;
}
class AnimationClimbing;
class AnimationControllerData;

// The rope of the animation controller: a shot at a climbable wall flies the body there; a shot at
// something draggable pulls it toward the body.
class AnimationRope {
public:
    // Part of `owner` and works on its data; jumps off and tests walls through `climbing`. Made
    // with its owner, never copied.
    AnimationRope(AnimationControllerData& owner, AnimationClimbing& climbing) : c_(owner), climbing_(climbing) {}
    AnimationRope(const AnimationRope&) = delete;
    AnimationRope& operator=(const AnimationRope&) = delete;

    void HandleStage();
    void Shoot();
    void ShootAlong(const engine::Ray& ray);
    void FlyStart();
    void Flying();
    void FlyCancel();
    void FlyFinish();
    void Drag();
    void Push(engine::Rigidbody& body, float directionMultiplier, float upMultiplier, const engine::Vector3& offset);
    bool AnimationsFinished() const;
    void HideShowButtons();
    void ActivateObjectWithDelay(engine::GameObject* object, float delay);
    static float Reach(float directionDotUp, float maxXZ);
    static float ForceScale(float distance) { return distance - 0.01f * distance * distance - 1; }
    engine::Vector3 TargetDirection() const;
    float TargetDistance() const;
    // A wall met while flying on the rope ends the flight there.
    void Contact(const engine::Collision& collision);

private:
    void BeginFlyStage();
    void BeginDragStage();

    AnimationControllerData& c_;
    AnimationClimbing& climbing_;
};
