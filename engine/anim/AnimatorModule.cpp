/*
 * Drives the registered animators from the frame loop and caches controllers by path. A pass first
 * drops references whose animator is gone, then advances those whose update mode matches the
 * phase, each with the delta time its mode asks for. Registering during a pass only touches the
 * member list, not the copy being walked.
 */
#include "engine/anim/AnimatorModule.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Time.h"

namespace engine {

void AnimatorModule::OnPhase(FramePhase phase) {
    if (phase != FramePhase::AfterUpdate && phase != FramePhase::FixedAfterUpdate) return;
    const bool physicsStep = phase == FramePhase::FixedAfterUpdate;
    animators_.erase(std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return !a; }),
                     animators_.end());
    // A copy: animators made by callbacks of this pass start with the next one.
    const std::vector<Ref<Animator>> pass = animators_;
    for (const auto& ref : pass) {
        Animator* a = ref.Get();
        if (!a || !a->IsActiveAndEnabled()) continue;
        AnimatorUpdateMode mode = a->UpdateMode();
        // Skips on a mismatch: physics-mode animators wait for the physics step, the others for
        // the frame pass.
        if (physicsStep != (mode == AnimatorUpdateMode::AnimatePhysics)) continue;
        a->Advance(mode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
    }
}

void AnimatorModule::Register(Animator& animator) {
    // Registering twice must not advance an animator twice.
    for (const auto& a : animators_)
        if (a.Get() == &animator) return;
    animators_.emplace_back(&animator);
}

int AnimatorModule::AnimatorCount() const {
    return static_cast<int>(std::count_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& a) { return bool(a); }));
}

std::shared_ptr<const AnimatorController> AnimatorModule::LoadController(std::string_view path) {
    std::string key(path);
    if (auto it = controllers_.find(key); it != controllers_.end()) return it->second;
    auto controller = AnimatorController::LoadUncached(path);
    // The result is stored even when null, so a later call with the same path does not load again.
    controllers_.emplace(key, controller);
    return controller;
}

}  // namespace engine
