#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// A move or turn of a transform over a time, advanced once per physics step.
struct Tween {
    engine::Ref<engine::Transform> Transform;
    float Time = 0;
    float Timeout = 0;
    std::function<void()> callback;

    virtual ~Tween() = default;
    virtual void Step(float dt) = 0;
    // Progress 0..1; a time of 0 or less is done at once.
    float Fraction() const;
};

struct TweenPos : Tween {
    engine::Vector3 TargetPos, StartPos;
    void Step(float dt) override;
};

struct TweenRot : Tween {
    engine::Quaternion TargetRot, StartRot;
    void Step(float dt) override;
};

// Runs tweens; several may run at once, also on one transform. A tween whose transform is gone is
// dropped without its callback.
class Tweener : public engine::Behaviour,
                public engine::SceneInstance<Tweener, engine::Registration::LastWins, engine::WhenMissing::Locate> {
public:
    Tweener() = default;
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    void MoveTo(engine::Transform* trans, const engine::Vector3& targetPos, float time, std::function<void()> onFinish = {});
    void RotateTo(engine::Transform* trans, const engine::Quaternion& rot, float time, std::function<void()> onFinish = {});
    size_t RunningCount() const { return tweens.size(); }

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
    void FixedUpdate() override;

    // The one below the camera root, or a new "Tweener" there.
    static Tweener* LocateInstance();

private:
    std::vector<std::shared_ptr<Tween>> tweens;
};
