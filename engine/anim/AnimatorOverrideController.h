#pragma once
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace engine {

// Plays the states of another controller with some of its clips replaced. A slot is the name of a
// clip of the base controller; replacing it changes what every state of that clip plays, at once,
// for every animator that plays this override controller.
class AnimatorOverrideController : public RuntimeAnimatorController {
public:
    explicit AnimatorOverrideController(std::shared_ptr<const RuntimeAnimatorController> controller = nullptr);

    const std::shared_ptr<const RuntimeAnimatorController>& RuntimeController() const { return controller_; }
    // A new base drops every replacement.
    void SetRuntimeController(std::shared_ptr<const RuntimeAnimatorController> controller);

    const AnimatorController* Base() const override;
    const AnimationClip* ResolveClip(int clipIndex) const override;

    // False (and an error in the log) when the base controller has no clip of that name.
    bool SetClip(std::string_view slot, AnimationClip clip);
    void ClearClip(std::string_view slot);
    // The replacement in the slot, or null.
    const AnimationClip* GetClip(std::string_view slot) const;
    int OverrideCount() const;

private:
    std::shared_ptr<const RuntimeAnimatorController> controller_;
    std::vector<std::optional<AnimationClip>> overrides_;  // by base clip index
};

}  // namespace engine
