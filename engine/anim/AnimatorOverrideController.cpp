/*
 * Keeps optional replacement clips over another controller, in slots numbered like the base
 * controller's clips. Lookups by name turn the slot name into that index through the base, while
 * playback resolves by index and falls back to the wrapped controller. Changing the wrapped
 * controller rebuilds the slots, so replacements have to be set after it.
 */
#include "engine/anim/AnimatorOverrideController.h"

#include "engine/core/Log.h"

namespace engine {

AnimatorOverrideController::AnimatorOverrideController(std::shared_ptr<const RuntimeAnimatorController> controller) {
    SetRuntimeController(std::move(controller));
}

void AnimatorOverrideController::SetRuntimeController(std::shared_ptr<const RuntimeAnimatorController> controller) {
    // As its own base, Base() and ResolveClip() would call themselves without end.
    if (controller.get() == this) {
        Log::Error("Animator override controller '" + name_ + "' cannot be its own base; it keeps none");
        controller.reset();
    }
    controller_ = std::move(controller);
    const AnimatorController* base = Base();
    // One slot per base clip keeps the indexes from ClipIndex in range; without a base there are
    // no slots.
    overrides_.assign(base ? base->Clips().size() : 0, std::nullopt);
}

const AnimatorController* AnimatorOverrideController::Base() const { return controller_ ? controller_->Base() : nullptr; }

const AnimationClip* AnimatorOverrideController::ResolveClip(int clipIndex) const {
    // The wrapped controller may be an override too; the outermost replacement wins.
    if (clipIndex >= 0 && clipIndex < static_cast<int>(overrides_.size()) && overrides_[clipIndex]) return &*overrides_[clipIndex];
    return controller_ ? controller_->ResolveClip(clipIndex) : nullptr;
}

bool AnimatorOverrideController::SetClip(std::string_view slot, AnimationClip clip) {
    const AnimatorController* base = Base();
    // Having no base counts as an unknown slot.
    int index = base ? base->ClipIndex(slot) : -1;
    if (index < 0) {
        Log::Error("Animator override controller '" + name_ + "': the base controller has no clip '" + std::string(slot) + "'");
        return false;
    }
    overrides_[index] = CheckClip(std::move(clip), "Animator override controller '" + name_ + "'");
    return true;
}

void AnimatorOverrideController::ClearClip(std::string_view slot) {
    const AnimatorController* base = Base();
    int index = base ? base->ClipIndex(slot) : -1;
    if (index >= 0) overrides_[index].reset();
}

const AnimationClip* AnimatorOverrideController::GetClip(std::string_view slot) const {
    const AnimatorController* base = Base();
    int index = base ? base->ClipIndex(slot) : -1;
    return index >= 0 && overrides_[index] ? &*overrides_[index] : nullptr;
}

int AnimatorOverrideController::OverrideCount() const {
    int n = 0;
    for (auto& o : overrides_) n += o.has_value();
    return n;
}

}  // namespace engine
