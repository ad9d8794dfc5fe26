/*
 * Moves and turns transforms over time in the physics step. MoveTo and RotateTo record the start
 * pose and queue a tween; FixedUpdate then steps the queue, calls the callbacks of finished tweens
 * and removes them. The transform is held by a checked reference, so it may be destroyed while a
 * tween is running.
 */
#include "character/Tweener.h"

#include <algorithm>

#include "common/CameraInstance.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

// Timeout counts up from 0, so with Time 0.5 and 0.1 elapsed the result is 0.2. The clamp makes an
// overshooting last step land exactly on the target.
float Tween::Fraction() const { return Time > 0 ? engine::Mathf::Clamp01(Timeout / Time) : 1.0f; }

void TweenPos::Step(float dt) {
    Timeout += dt;
    if (engine::Transform* t = Transform.Get()) t->SetPosition(StartPos + (TargetPos - StartPos) * Fraction());
}

void TweenRot::Step(float dt) {
    Timeout += dt;
    if (engine::Transform* t = Transform.Get()) t->SetRotation(engine::Quaternion::Slerp(StartRot, TargetRot, Fraction()));
}

Tweener* Tweener::LocateInstance() {
    Tweener* t = CameraInstance::CreateInstance<Tweener>("Tweener");
    if (!IsInitialized()) t->RegisterInstance();
    return t;
}

void Tweener::MoveTo(engine::Transform* trans, const engine::Vector3& targetPos, float time, std::function<void()> onFinish) {
    if (!trans) return;
    auto tween = std::make_shared<TweenPos>();
    tween->Transform = engine::Ref<engine::Transform>(trans);
    tween->Time = time;
    tween->callback = std::move(onFinish);
    // The start is sampled at the call, so later outside movement of the transform is overwritten
    // by the next step.
    tween->StartPos = trans->Position();
    tween->TargetPos = targetPos;
    tweens.push_back(std::move(tween));
}

void Tweener::RotateTo(engine::Transform* trans, const engine::Quaternion& rot, float time, std::function<void()> onFinish) {
    if (!trans) return;
    auto tween = std::make_shared<TweenRot>();
    tween->Transform = engine::Ref<engine::Transform>(trans);
    tween->Time = time;
    tween->callback = std::move(onFinish);
    tween->StartRot = trans->Rotation();
    tween->TargetRot = rot;
    tweens.push_back(std::move(tween));
}

void Tweener::FixedUpdate() {
    // A callback may start new tweens (or destroy this component's transforms): step a copy.
    std::vector<std::shared_ptr<Tween>> running = tweens;
    // Raw pointers are enough here, because the copy in running keeps the tweens alive until the
    // erase below is done.
    std::vector<Tween*> finished;
    float dt = engine::Time::FixedDeltaTime();
    for (const auto& tween : running) {
        if (!tween->Transform) {
            finished.push_back(tween.get());
            continue;
        }
        tween->Step(dt);
        if (tween->Timeout >= tween->Time) {
            finished.push_back(tween.get());
            // Runs after the step, so the callback sees the transform at its target. A tween it
            // queues is first stepped in the next FixedUpdate.
            if (tween->callback) tween->callback();
        }
    }
    std::erase_if(tweens, [&](const std::shared_ptr<Tween>& t) {
        return std::find(finished.begin(), finished.end(), t.get()) != finished.end();
    });
}
